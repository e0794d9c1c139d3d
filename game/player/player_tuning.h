#pragma once
// PlayerTuning (data/player.json): the leader's smoothing and turn rate and
// the camera's look point, drag and map area, shared by every leader and
// camera that names the file. A component that names none plays by the
// defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"
#include "engine/core/math.h"

class PlayerTuning : public engine::DataAsset {
 public:
  // [SECTION] the leader
  float axisDampTime = 0.1f;  ///< [s] [>=0] smoothing of the walk blend ("VelocityX/Z")
  float faceEnemyRate = 9;    ///< [1/s] [>=0] blend toward the target, per second

  // [SECTION] the camera in a level
  engine::Vec3 lookAbove{0, 2.1f, 0.55f};  ///< [m] the look point, from the target

  // [SECTION] the camera on the campaign map
  float mapDelay = 0.5f;        ///< [s] [>=0] in the hub, before the map may be dragged
  float mapMinX = -2;           ///< [m] the map's drag area, west edge
  float mapMaxX = 39;           ///< [m] [>=mapMinX] east edge
  float mapMinZ = -100;         ///< [m] south edge
  float mapMaxZ = -80;          ///< [m] [>=mapMinZ] north edge
  float dragDistance = 25;      ///< [m/s] [>=0] map slide per unit of the joystick
  float dragRate = 39.31f;      ///< [1/s] [>=0] blend toward the slid position, per second
  float pointerStill = 0.03f;   ///< [>=0] pointer motion in a frame that is no drag
  float releaseSettle = 0.25f;  ///< [s] [>=0] a drag still counts this long after release

  // [SECTION] the joystick-turned camera
  float rotatorSlowAxis = 0.3f;  ///< [-1..1] below this an axis turns at half rate
  float rotatorPitchLimit = 60;  ///< [deg] [0..90] pitch either way
  float rotatorYawLimit = 90;    ///< [deg] [0..180] yaw either way

  // The file's figures, or the defaults when a component names no file.
  static const PlayerTuning& Of(const std::shared_ptr<PlayerTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
