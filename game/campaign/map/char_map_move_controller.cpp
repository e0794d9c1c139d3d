/*
 * Turns a tap released on the campaign map into a walk of the leader's figure to the tapped state.
 * Update filters the input and casts a ray, TapState decides from the piece's tag and its conquest
 * whether it takes the tap, and Flash and WalkTo start tweens whose completion callbacks finish
 * the work later. Two flags hold back further taps: walking_ lasts as long as the move, while
 * isHit is set for open states and stays set after arrival once the menu has been asked for.
 */
#include "game/campaign/map/char_map_move_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "flow/game_state/ui_manager.h"
#include "game/campaign/map/ui_map_manager.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/player/camera_following.h"

TURF_REGISTER_COMPONENT(CharMapMoveController, "CharMapMoveController", engine::Behaviour) {
  t.Field("viewSettings", &CharMapMoveController::viewSettings)
      .Field("walkSpeed", &CharMapMoveController::walkSpeed, {0.01, 1000});
}

namespace {
constexpr float kRayLength = 100;
constexpr float kFlashSeconds = 0.35f;
constexpr float kTurnSeconds = 0.1f;
const engine::Color kFlashColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr float kFollowOnTap = 15;
}  // namespace

void CharMapMoveController::Start() {
  _camera.Reset(engine::Camera::main());
  _animator.Reset(gameObject()->GetComponentInChildren<engine::Animator>(true));
  _cameraFollowing.Reset(engine::FindObjectOfType<CameraFollowing>());
}

void CharMapMoveController::Update() {
  if (UIManager::currentState == GameState::PreGame) return;
  if (engine::Time::timeScale() < 0.1f) return;
  if (engine::EventSystem* es = engine::EventSystem::current())
    if (viewSettings && es->currentSelectedGameObject() == viewSettings.get()) return;
  // Taps count on release, so a press that became a drag is dropped here while the camera still
  // reports movement.
  if (CameraFollowing::isMoving) return;
  if (!engine::Input::GetMouseButtonUp(0)) return;
  // An empty cached reference falls back to looking up the main camera again on each tap.
  engine::Camera* cam = _camera ? _camera.get() : engine::Camera::main();
  if (!cam) return;
  const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength)) return;
  if (!hit.collider) return;
  if (auto* state = hit.collider->gameObject()->GetComponent<UsaStateController>()) TapState(*state);
}

bool CharMapMoveController::TapState(UsaStateController& state) {
  // Both flags are needed: a walk to a conquered state sets walking_ alone, and an open menu
  // leaves isHit alone.
  if (isHit || walking_) return false;
  engine::GameObject* piece = state.gameObject();
  if (piece->CompareTag(UsaStateController::kOpenTag)) {
    isHit = true;
    CameraFollowing::currentState = CameraFollowing::CameraState::MapOnTarget;
    if (CameraFollowing* cf = _cameraFollowing.get()) cf->SetSmoothSpeed(kFollowOnTap);
    engine::Log(piece->name());
    Flash(state);
    WalkTo(state, /*openMenu=*/true);
    return true;
  }
  if (piece->CompareTag("Untagged") && state.IsConquered() == 1) {
    // A second flash begun during the first would take the half-blended colour for the piece's own
    // and restore that one.
    if (!isColoring) Flash(state);
    WalkTo(state, /*openMenu=*/false);
    return true;
  }
  return false;
}

void CharMapMoveController::Flash(UsaStateController& state) {
  engine::MeshRenderer* r = state.PieceRenderer();
  // The flash works on material slot 1, so fewer than two materials means no flash; leaving before
  // isColoring is set keeps the flag from sticking.
  if (!r || r->materials.size() < 2) return;
  isColoring = true;
  const engine::Color back = r->materials[1].color;
  engine::Ref<engine::MeshRenderer> piece(r);
  auto get = [piece] { return piece ? piece->materials[1].color : engine::Color{}; };
  auto set = [piece](engine::Color c) {
    if (piece && piece->materials.size() >= 2) piece->materials[1].color = c;
  };
  engine::Ref<CharMapMoveController> self(this);
  // Two tweens run back to back, to the flash colour and then to the saved one, so isColoring
  // clears after about 0.7 s.
  engine::TweenColor(r, get, set, kFlashColor, kFlashSeconds).OnComplete([r = piece, get, set, back, self] {
    if (!r) return;
    engine::TweenColor(r.get(), get, set, back, kFlashSeconds).OnComplete([self] {
      if (self) self->isColoring = false;
    });
  });
}

void CharMapMoveController::WalkTo(UsaStateController& state, bool openMenu) {
  engine::Transform* me = transform();
  const engine::Vec3 p = state.transform()->position();
  // The target keeps the figure's own height, so the walk stays level whatever the height of the
  // piece.
  const engine::Vec3 to(p.x, me->position().y, p.z);
  engine::Vec3 flat = to - me->position();
  flat.y = 0;
  // Duration follows distance: 12 m at speed 6 takes 2 s. The field's registered minimum of 0.01
  // keeps a loaded speed from dividing by zero.
  const float seconds = glm::length(flat) / walkSpeed;
  if (_animator) _animator->SetBool("IsRunning", true);
  walking_ = true;
  // A walk shorter than the turn, under 0.6 m at speed 6, skips it; this also avoids looking at
  // the spot the figure already stands on.
  if (seconds > kTurnSeconds) engine::TweenLookAt(me, to, kTurnSeconds);
  engine::Ref<CharMapMoveController> self(this);
  engine::Ref<UsaStateController> target(&state);
  engine::TweenMove(me, to, seconds).SetEase(engine::Ease::Linear).OnComplete([self, target, openMenu] {
    if (!self) return;
    self->walking_ = false;
    if (self->_animator) self->_animator->SetBool("IsRunning", false);
    // With the state gone no menu can open, so isHit is released here; otherwise later taps would
    // stay refused.
    if (!target) {
      self->isHit = false;
      return;
    }
    self->transform()->SetParent(target->transform());
    // Facing the camera, which looks down the map's forward axis.
    self->transform()->SetRotation(engine::math::LookRotation(-engine::math::Forward()));
    if (openMenu) {
      UIMapManager::ActivateUIMap.Invoke(engine::Ref<UsaStateController>(target.get()),
                                         engine::Ref<engine::Transform>(target->transform()));
    } else {
      self->isHit = false;
      CameraFollowing::currentState = CameraFollowing::CameraState::Map;
    }
  });
}
