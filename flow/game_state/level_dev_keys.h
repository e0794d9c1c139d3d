#pragma once
// LevelDevKeys: developer keys in a level scene, until the level can be won
// and lost in play. During play, F9 ends the level as won and F10 as lost.
#include "engine/core/behaviour.h"
#include "engine/platform/input.h"

class LevelDevKeys : public engine::Behaviour {
 public:
  engine::KeyCode winKey = engine::KeyCode::F9;
  engine::KeyCode loseKey = engine::KeyCode::F10;
  const char* TypeName() const override { return "LevelDevKeys"; }

 protected:
  void Update() override;
};
