#pragma once
// CameraSkinFollowing: the skin shop's preview camera. It starts as a child of
// the main camera; each time the shop opens (its object is switched on) it
// leaves the main camera, flies to just in front of the leader, becomes his
// child and orbits him slowly while looking at his chest, drawing into its
// own rectangle of the screen above the shop's panel. Once a level is in
// play it hides itself.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class Camera;
}
class CameraFollowing;

class CameraSkinFollowing : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;          ///< the main camera's target on the first frame
  engine::Ref<CameraFollowing> _cameraFollowing;  ///< the main camera behaviour on its parent
  engine::Ref<engine::Camera> camera;             ///< its own
  bool isOnPos = false;                           ///< in front of the target, orbiting
  engine::Vec3 firstPos{0.0f};                    ///< where it started, in its parent
  bool isRotatable = false;
  engine::Color _color{0.55f, 0.78f, 0.95f, 1};  ///< the preview's background
  engine::Vec3 orbitOffset{0, 1.5f, 4};          ///< [m] from the target
  engine::Vec3 lookOffset{0, 1.25f, 0};          ///< [m] the point it looks at
  float orbitSpeed = 25;                         ///< [deg/s]

  const char* TypeName() const override { return "CameraSkinFollowing"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::Routine Orbit();
  engine::Ref<engine::Transform> home_;  // the main camera it comes back to
};
