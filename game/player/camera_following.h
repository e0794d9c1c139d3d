#pragma once
// CameraFollowing: the main camera. In a level it trails its target (the
// leader) at a fixed offset, leans sideways with the joystick and keeps
// looking just above the target; on the campaign map it can instead be
// dragged across the map's area. Which of the two is a static state; a static
// flag tells the map screen that a drag is under way.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/player/player_tuning.h"

namespace engine {
class VirtualJoystick;
}
class ArmyFormation;
class CombatSystem;

class CameraFollowing : public engine::Behaviour {
 public:
  enum class CameraState { MapOnTarget = 0, Map = 1, Game = 2 };

  static inline CameraState currentState = CameraState::MapOnTarget;
  // The map is being dragged (until 0.25 s after the finger is lifted).
  static inline bool isMoving = false;

  engine::Ref<engine::Transform> currentTarget;            ///< nothing moves while it is none
  engine::Vec3 offset{0.0f};                               ///< [m] from the target
  float smoothSpeed = 0.125f;                              ///< [1/s] position follow rate
  float smoothSpeedRotation = 2.5f;                        ///< [1/s] rotation follow rate
  engine::Ref<engine::VirtualJoystick> _variableJoystick;  ///< found on the first frame
  float speed = 0;  ///< [m] sideways lean per unit of the joystick's horizontal axis
  bool isTiming = false;
  float time = 0;    ///< [s] since the finger was lifted
  float zoomY = 10;  ///< [m] map zoom height (the map screen)
  float firstYValue = 0;
  float firstSmoothSpeed = 0;
  std::shared_ptr<PlayerTuning> tuning;  ///< data/player.json (look point, map area); none: defaults
  // The level opens framed: on its first frame the camera stands at once where
  // it would trail the target, instead of swinging in from the scene's pose.
  bool snapOnStart = false;
  // The view widens a little while the target's army is out or he is
  // fighting: the offset is scaled by this much (1: never), eased at widenRate.
  float wideOffsetScale = 1;  ///< [1..3]
  float widenRate = 1;        ///< [1/s] [>0]
  float widen = 1;            ///< the scale now (computed)

  engine::Transform* CurrentTarget() const { return currentTarget.get(); }
  void SetCurrentTarget(engine::Transform* t) { currentTarget.Reset(t); }
  const engine::Vec3& Offset() const { return offset; }
  void SetOffset(const engine::Vec3& v) { offset = v; }
  float SmoothSpeed() const { return smoothSpeed; }
  void SetSmoothSpeed(float v) { smoothSpeed = v; }
  float ZoomY() const { return zoomY; }
  void SetZoomY(float v) { zoomY = v; }
  float FirstYValue() const { return firstYValue; }
  void SetFirstYValue(float v) { firstYValue = v; }
  float FirstSmoothSpeed() const { return firstSmoothSpeed; }

  const char* TypeName() const override { return "CameraFollowing"; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine StartRoutine();
  engine::Vec3 DesiredPosition(const engine::Transform& target) const;
  // Army out (a soldier in one of his formation slots) or an enemy in sight.
  bool TargetIsBusy(const engine::Transform& target);
  void FollowTarget(const engine::Transform& target, float dt);
  void DragMap(float dt);

  engine::Ref<const engine::Transform> busyOf_;  // the target the two below were found on
  engine::Ref<ArmyFormation> formation_;
  engine::Ref<CombatSystem> combat_;
};

// Turns its object with the joystick within limits (pitch ±60°, yaw ±90° by default).
class CameraRotator : public engine::Behaviour {
 public:
  float xRotation = 0;  ///< [deg] accumulated, unclamped
  float yRotation = 0;  ///< [deg] accumulated, unclamped
  float mouseSensitivity = 0;
  std::shared_ptr<PlayerTuning> tuning;  ///< data/player.json (limits); none: the defaults
  engine::Ref<engine::VirtualJoystick> variableJoystick;  ///< found a frame after the first

  const char* TypeName() const override { return "CameraRotator"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine FindJoystick();
};

// Pans its object on the ground plane while a finger drags, at a fixed speed.
class BasicCameraController : public engine::Behaviour {
 public:
  float Speed = 1;                  ///< [m/s]
  engine::Vec2 _previousPos{0.0f};  ///< pointer, as fractions of the screen size

  const char* TypeName() const override { return "BasicCameraController"; }

 protected:
  void Update() override;
};
