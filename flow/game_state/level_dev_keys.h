#pragma once
// LevelDevKeys: developer keys in a level scene. During play, F9 ends the
// level as won and F10 as lost. They are for developers only (`--dev`): a
// level ended by key would report a finish just like a real one, so without
// the flag they do nothing. The keys the game defines for players (C stores
// the map state) live with their own behaviours.
#include "engine/core/behaviour.h"
#include "engine/platform/input.h"

class LevelDevKeys : public engine::Behaviour {
 public:
  engine::KeyCode winKey = engine::KeyCode::F9;
  engine::KeyCode loseKey = engine::KeyCode::F10;

  // Set from the command line (--dev) before the first scene; off by default.
  // A run's setting, not game state: the statics' reset leaves it alone.
  static inline bool enabled = false;

  const char* TypeName() const override { return "LevelDevKeys"; }

 protected:
  void Update() override;
};
