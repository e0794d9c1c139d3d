/*
 * Moves a camera or another object by joystick or pointer. CameraFollowing finds its joystick and
 * sets its state in StartRoutine; from then on LateUpdate chooses by the static currentState
 * between trailing the target and dragging the map, and leaves the camera alone in the Game state.
 * CameraRotator and BasicCameraController run on their own: the first turns its object from the
 * joystick, the second pans it from the pointer.
 */
#include "game/player/camera_following.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/ui/virtual_joystick.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/combat_system.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/scene_progression.h"

TURF_REGISTER_COMPONENT(CameraFollowing, "CameraFollowing", engine::Behaviour) {
  t.Field("currentTarget", &CameraFollowing::currentTarget)
      .Field("offset", &CameraFollowing::offset)
      .Field("smoothSpeed", &CameraFollowing::smoothSpeed)
      .Field("smoothSpeedRotation", &CameraFollowing::smoothSpeedRotation)
      .Field("speed", &CameraFollowing::speed)
      .Field("zoomY", &CameraFollowing::zoomY)
      .Field("tuning", &CameraFollowing::tuning)
      .Field("snapOnStart", &CameraFollowing::snapOnStart)
      .Field("wideOffsetScale", &CameraFollowing::wideOffsetScale, {1, 3})
      .Field("widenRate", &CameraFollowing::widenRate, {0.01, 100});
}

TURF_REGISTER_COMPONENT(CameraRotator, "CameraRotator", engine::Behaviour) {
  t.Field("mouseSensitivity", &CameraRotator::mouseSensitivity)
      .Field("tuning", &CameraRotator::tuning);
}

TURF_REGISTER_COMPONENT(BasicCameraController, "BasicCameraController", engine::Behaviour) {
  t.Field("Speed", &BasicCameraController::Speed);
}

// Both values are static and shared by all cameras, so creating a new camera does not set them
// back.
TURF_STATIC_RESET({
  CameraFollowing::currentState = CameraFollowing::CameraState::MapOnTarget;
  CameraFollowing::isMoving = false;
});

namespace {
// A vector shorter than this is taken to have no direction, so it is not normalized.
constexpr float kTiny = 0.00001f;
}  // namespace

void CameraFollowing::Start() { StartCoroutine(StartRoutine()); }

engine::Routine CameraFollowing::StartRoutine() {
  // Must come before the snap below, because DesiredPosition reads the joystick for its sideways
  // lean.
  _variableJoystick.Reset(engine::FindObjectOfType<engine::VirtualJoystick>(true));
  isMoving = false;
  firstYValue = offset.y;
  firstSmoothSpeed = smoothSpeed;
  currentState = CameraState::MapOnTarget;
  if (engine::Transform* target = currentTarget.get(); target && snapOnStart) {
    engine::Transform* self = transform();
    self->SetPosition(DesiredPosition(*target));
    const engine::Vec3 look =
        target->position() + PlayerTuning::Of(tuning).lookAbove - self->position();
    if (glm::length(look) >= kTiny)
      self->SetRotation(engine::math::LookRotation(glm::normalize(look)));
  }
  engine::Scene* scene = gameObject()->scene();
  // The hub opens on the target and goes over to the draggable map after mapDelay. A stored count
  // of 1, which is also the default when nothing is stored, keeps it on the target.
  if (scene && scene->buildIndex() == kHubBuildIndex &&
      engine::Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1) != 1) {
    co_await engine::WaitSeconds{PlayerTuning::Of(tuning).mapDelay};
    currentState = CameraState::Map;
  }
}

void CameraFollowing::LateUpdate() {
  engine::Transform* target = currentTarget.get();
  // Tested ahead of the state, so dragging the map needs a target too, although DragMap does not
  // use it.
  if (!target) return;
  const float dt = engine::Time::deltaTime();
  switch (currentState) {
    case CameraState::MapOnTarget:
      FollowTarget(*target, dt);
      break;
    case CameraState::Map:
      DragMap(dt);
      break;
    case CameraState::Game:
      break;
  }
}

// The lean is along the world's x axis, not the camera's: with speed 2 and the stick at 0.5 the
// camera aims 1 m further along x. Only the offset is scaled by widen, not the lean.
engine::Vec3 CameraFollowing::DesiredPosition(const engine::Transform& target) const {
  engine::VirtualJoystick* stick = _variableJoystick.get();
  const float lean = stick ? speed * stick->Horizontal() : 0.0f;
  return target.position() + engine::Vec3(lean, 0, 0) + offset * widen;
}

bool CameraFollowing::TargetIsBusy(const engine::Transform& target) {
  // The component lookups are done once per target and kept until the target changes, since this
  // can run every frame. A formation or combat component added to the same target later is not
  // picked up.
  if (busyOf_.get() != &target) {
    busyOf_.Reset(&target);
    formation_.Reset(target.gameObject()->GetComponent<ArmyFormation>());
    combat_.Reset(target.gameObject()->GetComponent<CombatSystem>());
  }
  if (CombatSystem* c = combat_.get(); c && c->IsEnemyInSightRange()) return true;
  if (ArmyFormation* f = formation_.get())
    for (const auto& slot : f->BusyPointCheckers())
      if (slot && slot->Unit()) return true;
  return false;
}

void CameraFollowing::FollowTarget(const engine::Transform& target, float dt) {
  // At a scale of 1 the busy test is skipped altogether and widen keeps its value. Otherwise it
  // eases towards the goal: with scale 1.5, rate 1 and a 0.02 s frame, it goes from 1 to 1.01.
  if (wideOffsetScale != 1) {
    const float goal = TargetIsBusy(target) ? wideOffsetScale : 1.0f;
    widen += (goal - widen) * engine::math::Clamp01(widenRate * dt);
  }
  const engine::Vec3 desired = DesiredPosition(target);
  engine::Transform* self = transform();
  const engine::Vec3 pos = self->position();
  // Covers a share of the remaining gap each frame: at smoothSpeed 0.125 and 0.02 s that is 0.25
  // percent. The clamp stops a long frame from carrying the camera past the desired position.
  self->SetPosition(pos + (desired - pos) * engine::math::Clamp01(smoothSpeed * dt));

  const engine::Vec3 above = PlayerTuning::Of(tuning).lookAbove;
  // Measured from the position just set, so the camera aims from where it now stands.
  const engine::Vec3 look = target.position() + above - self->position();
  const float len = glm::length(look);
  if (len < kTiny) return;
  self->SetRotation(engine::math::Lerp(self->rotation(), engine::math::LookRotation(look / len),
                                       smoothSpeedRotation * dt));
}

// Drags the map by the joystick while isMoving reports it. The position is clamped to the map area
// before the step is added, so one step may cross the edge and is pulled back at the next one.
void CameraFollowing::DragMap(float dt) {
  const PlayerTuning& tune = PlayerTuning::Of(tuning);
  engine::Transform* self = transform();
  engine::Vec3 clamped = self->position();
  clamped.x = engine::math::Clamp(clamped.x, tune.mapMinX, tune.mapMaxX);
  clamped.z = engine::math::Clamp(clamped.z, tune.mapMinZ, tune.mapMaxZ);

  engine::VirtualJoystick* stick = _variableJoystick.get();
  const engine::Vec3 d = stick ? engine::math::Forward() * stick->Vertical() +
                                     engine::math::Right() * stick->Horizontal()
                               : engine::Vec3(0.0f);
  if (d != engine::Vec3(0.0f)) {
    // Set before the pointer test, so a finger resting with the stick pushed still counts as a
    // drag and restarts the release timer.
    isMoving = true;
    time = 0;
    isTiming = false;
    if (std::abs(engine::Input::GetAxis("Mouse X")) <= tune.pointerStill &&
        std::abs(engine::Input::GetAxis("Mouse Y")) <= tune.pointerStill)
      return;
    self->SetPosition(clamped);
    // The minus sign moves the camera against the stick, so the map appears to follow the finger.
    const engine::Vec3 to = clamped - d * tune.dragDistance * dt;
    self->SetPosition(clamped + (to - clamped) * engine::math::Clamp01(tune.dragRate * dt));
    return;
  }
  if (engine::Input::GetMouseButtonUp(0)) isTiming = true;
  // Counts from the release until releaseSettle has passed, then ends the drag; a new push of the
  // stick sets the timer back to zero.
  if (isTiming) {
    time += dt;
    if (time > tune.releaseSettle) isMoving = false;
  }
}

void CameraRotator::Start() { StartCoroutine(FindJoystick()); }

engine::Routine CameraRotator::FindJoystick() {
  // The search waits one frame; until it has found a joystick, Update returns at once.
  co_await engine::NextFrame{};
  variableJoystick.Reset(engine::FindObjectOfType<engine::VirtualJoystick>(true));
}

void CameraRotator::Update() {
  engine::VirtualJoystick* stick = variableJoystick.get();
  if (!stick) return;
  const float dt = engine::Time::deltaTime();
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  const PlayerTuning& tune = PlayerTuning::Of(tuning);
  float dy = h * mouseSensitivity * dt;
  float dx = v * mouseSensitivity * dt;
  if (h < tune.rotatorSlowAxis) dy *= 0.5f;
  if (v < tune.rotatorSlowAxis) dx *= 0.5f;
  yRotation += dy;
  xRotation -= dx;
  const float pitch = tune.rotatorPitchLimit, yaw = tune.rotatorYawLimit;
  // The limits apply to the shown angles, not to the sums. With a pitch limit of 60 and xRotation
  // at 80, the view stays at 60 until the stick has brought the sum back below it.
  transform()->SetLocalRotation(engine::math::Euler(engine::math::Clamp(xRotation, -pitch, pitch),
                                                    engine::math::Clamp(yRotation, -yaw, yaw),
                                                    0.0f));
}

void BasicCameraController::Update() {
  const engine::Vec2 screen(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
  const engine::Vec3 mouse = engine::Input::mousePosition();
  const engine::Vec2 p = engine::Vec2(mouse.x, mouse.y) / screen;
  // Starts the drag from the pressed point, so the first delta is zero rather than the jump from
  // where the last drag ended.
  if (engine::Input::GetMouseButtonDown(0)) _previousPos = p;
  if (!engine::Input::GetMouseButton(0)) return;
  const engine::Vec2 delta = p - _previousPos;
  engine::Transform* self = transform();
  engine::Vec3 pan = -(delta.x * self->right() + delta.y * self->up());
  // Height is dropped before normalizing, so the tilt of the object does not slow the pan. The
  // length of the drag does not count either, just its direction.
  pan.y = 0;
  pan = engine::math::Normalize(pan);
  self->SetPosition(self->position() + pan * Speed * engine::Time::deltaTime());
  _previousPos = p;
}
