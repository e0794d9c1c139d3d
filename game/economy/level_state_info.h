#pragma once
// LevelStateInfo: what a level says about itself for the level reports, the
// campaign state it stands for and its difficulty. The campaign map tells the
// flow which state's level it opened; a level that is played without it (the
// first district today, a level started with --scene) says so from its own
// data. A provider the map installed first is left alone. The level start is
// reported as the system object wakes, so the level lists this info before it.
#include <string>

#include "engine/core/behaviour.h"

class LevelStateInfo : public engine::Behaviour {
 public:
  std::string stateName;  ///< the state's identifier; empty: this scene's path (what the map uses)
  int difficultyLvl = 1;  ///< [stars] [>=1] the state's difficulty stars

  // The map's label for a number of stars: "easy" below 3, "middle" at 3, "hard" above.
  static std::string DifficultyLabel(int difficultyLvl);
  std::string StateName() const;

  const char* TypeName() const override { return "LevelStateInfo"; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool ownsStateName_ = false;
  bool ownsDifficulty_ = false;
};
