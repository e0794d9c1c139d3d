#pragma once
// AITuning (data/ai.json): the paces, reaches and turn rates of the soldiers
// and the zone guards, shared by every one that names the file. A component
// that names none plays by the defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class AITuning : public engine::DataAsset {
 public:
  // [SECTION] every soldier
  float axisDampTime = 0.1f;      ///< [s] [>=0] smoothing of the walk blend ("VelocityX/Z")
  float enemyTurnRate = 9;        ///< [1/s] [>=0] blend toward a target, per second
  float playbackPaceMin = 0.9f;   ///< [>0] random animation pace of a soldier, lower end
  float playbackPaceMax = 1.25f;  ///< [>=playbackPaceMin] upper end

  // [SECTION] the player's soldiers
  float playerSlotReach = 0.5f;     ///< [m] [>0] closer to the slot than this: arrived
  float playerKeepPlace = 0.75f;    ///< [m] [>=0] within this of his place the joystick pushes him
  float playerStartSpeed = 8.5f;    ///< [m/s] [>=0] agent speed from the first frame
  float playerTurnSpeed = 360;      ///< [deg/s] [>=0] agent turning outside the army
  float playerRunningSpeed = 0.5f;  ///< [m/s] [>=0] above this he shows running

  // [SECTION] the rival soldiers
  float rivalSlotReach = 0.1f;      ///< [m] [>0] closer to the slot than this: arrived
  float rivalSlotRunSpeed = 16;     ///< [m/s] [>=0] agent speed toward the slot
  float rivalBaseSightRange = 15;   ///< [m] [>=0] sight range while at the base
  float rivalTurnSpeed = 360;       ///< [deg/s] [>=0] agent turning outside combat
  float rivalWalkingSpeed = 0.01f;  ///< [m/s] [>=0] above this the walk blend follows the path

  // [SECTION] zone guards
  float guardRunningSpeed = 0.1f;  ///< [m/s] [>=0] above this a chasing guard shows running
  float guardTurretTurnRate = 15;  ///< [1/s] [>=0] a vehicle's turret blend, per second
  float guardShotFlight = 0.15f;   ///< [s] [>=0] flight of a guard's visible bullet
  float guardShotPitchMin = 1;     ///< [>0] random pitch of a guard's shot, lower end
  float guardShotPitchMax = 1.2f;  ///< [>=guardShotPitchMin] upper end

  // The file's figures, or the defaults when a component names no file.
  static const AITuning& Of(const std::shared_ptr<AITuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
