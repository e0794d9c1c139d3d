#pragma once
// BaseTuning (data/base/tuning.json): how a base's zones and defences pace
// themselves, shared by every purchase zone, gunner, mortar, sniper post and
// garage car that names the file. A component that names none plays by the
// defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class BaseTuning : public engine::DataAsset {
 public:
  // [SECTION] purchase zones
  float banknoteInterval = 0.25f;  ///< [s] [>=0] between two flying banknotes

  // [SECTION] towers and turrets
  float towerTurnRate = 9;   ///< [1/s] [>=0] a gunner's blend toward his target
  float barrelSpin = 650;    ///< [deg/s] a machine gun's barrel while its gunner fights
  float carTurnRate = 9;     ///< [1/s] [>=0] the garage car's turret toward its target
  float carShortWait = 0.5f;  ///< [s] [>=0] the garage, between noticing no car and acting

  // [SECTION] mortar
  float mortarMinRange = 10;   ///< [m] [>=0] nothing closer to the mortar is fired at
  float rocketSpeed = 25;      ///< [m/s] [>0] rocket pace along the ground
  float rocketArc = 10;        ///< [m] [>=0] height of the rocket's jump
  float rocketLaunchDelay = 0.5f;  ///< [s] [>=0] from the marker to the launch

  // [SECTION] sniper posts
  float postDrainRate = 0.6f;  ///< [1/s] [>=0] another side's progress drained by a lone side
  float postFillRate = 1;      ///< [1/s] [>=0] a lone side's own progress
  float postIdleDrain = 0.25f;  ///< [1/s] [>=0] unconquered progress with nobody there

  // The file's figures, or the defaults when a component names no file.
  static const BaseTuning& Of(const std::shared_ptr<BaseTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
