#pragma once
// CharMapMoveController: the leader's figure on the campaign map. A tap on an
// open state walks it there and opens the state's menu; a tap on a conquered
// state walks it there without one. Taps are ignored while the map is being
// dragged, while the game is paused and while the settings panel is up.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine
class CameraFollowing;
class UsaStateController;

class CharMapMoveController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> viewSettings;  ///< the settings panel
  float walkSpeed = 6;  ///< [m/s] [>0] across the map
  bool isHit = false;   ///< a walk or an open menu is under way
  bool isColoring = false;

  bool IsHit() const { return isHit; }
  void SetIsHit(bool v) { isHit = v; }
  bool Walking() const { return walking_; }
  // Starts the walk a tap on `state`'s piece gives (what Update does once the
  // ray has hit it). False when the piece takes no tap now.
  bool TapState(UsaStateController& state);

  const char* TypeName() const override { return "CharMapMoveController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Flash(UsaStateController& state);
  void WalkTo(UsaStateController& state, bool openMenu);

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<CameraFollowing> _cameraFollowing;
  bool walking_ = false;
};
