#pragma once
// Stand-in for the boot and hub screens until they exist: loads another build
// index after a few frames, so the loop runs from boot to a level.
#include "engine/core/behaviour.h"

class SceneAdvance : public engine::Behaviour {
 public:
  int next = 1;         ///< build index to load
  int afterFrames = 1;  ///< [frames] [>=1]

 protected:
  void Update() override;

 private:
  int frames_ = 0;
  bool requested_ = false;
};
