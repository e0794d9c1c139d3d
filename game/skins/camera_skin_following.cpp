/*
 * Flies a detached camera from its home position to the target, then circles it. Awake records the
 * parent and local position; each OnEnable restores them, detaches the camera and starts Orbit,
 * which ends by setting isRotatable. LateUpdate aims the camera and, once that flag is set, turns
 * it about the target.
 */
#include "game/skins/camera_skin_following.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "flow/game_state/ui_manager.h"
#include "game/player/camera_following.h"

TURF_REGISTER_COMPONENT(CameraSkinFollowing, "CameraSkinFollowing", engine::Behaviour) {
  using C = CameraSkinFollowing;
  t.Field("_color", &C::_color)
      .Field("orbitOffset", &C::orbitOffset)
      .Field("lookOffset", &C::lookOffset)
      .Field("orbitSpeed", &C::orbitSpeed, {-360, 360});
}

void CameraSkinFollowing::Awake() {
  camera.Reset(GetComponent<engine::Camera>());
  if (engine::Camera* c = camera.get()) c->backgroundColor = _color;
  home_.Reset(transform()->parent());
  firstPos = transform()->localPosition();
  if (engine::Transform* home = home_.get())
    _cameraFollowing.Reset(home->gameObject()->GetComponent<CameraFollowing>());
}

// Every opening of the shop starts the flight again from the main camera.
void CameraSkinFollowing::OnEnable() {
  CameraFollowing* main = _cameraFollowing.get();
  target.Reset(main ? main->CurrentTarget() : nullptr);
  isOnPos = false;
  isRotatable = false;
  // Going home first makes the flight begin from wherever the main camera is now, not from where
  // the last orbit ended.
  if (engine::Transform* home = home_.get()) {
    transform()->SetParent(home, false);
    transform()->SetLocalPosition(firstPos);
  }
  // Detached with its world pose kept, so the main camera no longer carries it during the flight.
  transform()->SetParent(nullptr, true);
  StartCoroutine(Orbit());
}

void CameraSkinFollowing::OnDisable() {
  engine::KillTweens(transform());
  isRotatable = false;
}

engine::Routine CameraSkinFollowing::Orbit() {
  co_await engine::WaitSeconds{0.5f};
  engine::Transform* aim = target.get();
  if (!aim) co_return;
  // The goal is worked out once: a target at (10, 0, 5) with the default offset gives (10, 1.5,
  // 9).
  engine::TweenMove(transform(), aim->position() + orbitOffset, 0.1f);
  co_await engine::WaitWhile{[this] { return engine::IsTweening(transform()); }};
  // The target is fetched again because it may have gone during the wait; as its child the camera
  // then moves along with it.
  if (engine::Transform* t = target.get()) transform()->SetParent(t, true);
  isOnPos = true;
  co_await engine::WaitSeconds{0.15f};
  co_await engine::NextFrame{};
  isRotatable = true;
}

void CameraSkinFollowing::LateUpdate() {
  if (UIManager::currentState == GameState::Game) {
    gameObject()->SetActive(false);
    return;
  }
  engine::Transform* aim = target.get();
  if (!aim) return;
  const engine::Vec3 centre = aim->position();
  if (isRotatable) {
    const engine::Quat turn =
        engine::math::AngleAxis(orbitSpeed * engine::Time::deltaTime(), engine::math::Up());
    // Turning the offset from the centre keeps distance and height. At 25 deg/s a 0.02 s frame
    // turns it 0.5 degrees.
    transform()->SetPosition(centre + turn * (transform()->position() - centre));
  }
  transform()->LookAt(centre + lookOffset);
}
