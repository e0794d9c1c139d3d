#include "game/player/camera_following.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/ui/virtual_joystick.h"

TURF_REGISTER_COMPONENT(CameraFollowing, "CameraFollowing", engine::Behaviour) {
  t.Field("currentTarget", &CameraFollowing::currentTarget)
      .Field("offset", &CameraFollowing::offset)
      .Field("smoothSpeed", &CameraFollowing::smoothSpeed)
      .Field("smoothSpeedRotation", &CameraFollowing::smoothSpeedRotation)
      .Field("speed", &CameraFollowing::speed)
      .Field("zoomY", &CameraFollowing::zoomY);
}

TURF_REGISTER_COMPONENT(CameraRotator, "CameraRotator", engine::Behaviour) {
  t.Field("mouseSensitivity", &CameraRotator::mouseSensitivity);
}

TURF_REGISTER_COMPONENT(BasicCameraController, "BasicCameraController", engine::Behaviour) {
  t.Field("Speed", &BasicCameraController::Speed);
}

TURF_STATIC_RESET({
  CameraFollowing::currentState = CameraFollowing::CameraState::MapOnTarget;
  CameraFollowing::isMoving = false;
});

namespace {
constexpr int kHubBuildIndex = 1;
constexpr float kMapDelay = 0.5f;        // [s] before the hub's camera is free to drag
constexpr float kReleaseSettle = 0.25f;  // [s] a drag counts until this after release
constexpr float kPointerStill = 0.03f;   // pointer motion per frame that is no drag
constexpr float kDragDistance = 25.0f;   // [m/s] per unit of joystick
constexpr float kDragRate = 39.31f;      // per second
const engine::Vec3 kLookAbove(0, 2.1f, 0.55f);
constexpr float kTiny = 0.00001f;
}  // namespace

void CameraFollowing::Start() { StartCoroutine(StartRoutine()); }

engine::Routine CameraFollowing::StartRoutine() {
  _variableJoystick.Reset(engine::FindObjectOfType<engine::VirtualJoystick>(true));
  isMoving = false;
  firstYValue = offset.y;
  firstSmoothSpeed = smoothSpeed;
  currentState = CameraState::MapOnTarget;
  engine::Scene* scene = gameObject()->scene();
  if (scene && scene->buildIndex() == kHubBuildIndex &&
      engine::Prefs::GetInt("TotalFinishedScenes", 1) != 1) {
    co_await engine::WaitSeconds{kMapDelay};
    currentState = CameraState::Map;
  }
}

void CameraFollowing::LateUpdate() {
  engine::Transform* target = currentTarget.get();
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

void CameraFollowing::FollowTarget(const engine::Transform& target, float dt) {
  engine::VirtualJoystick* stick = _variableJoystick.get();
  const float lean = stick ? speed * stick->Horizontal() : 0.0f;
  const engine::Vec3 desired = target.position() + engine::Vec3(lean, 0, 0) + offset;
  engine::Transform* self = transform();
  const engine::Vec3 pos = self->position();
  self->SetPosition(pos + (desired - pos) * engine::math::Clamp01(smoothSpeed * dt));

  const engine::Vec3 look = target.position() + kLookAbove - self->position();
  const float len = glm::length(look);
  if (len < kTiny) return;
  self->SetRotation(engine::math::Lerp(self->rotation(), engine::math::LookRotation(look / len),
                                       smoothSpeedRotation * dt));
}

void CameraFollowing::DragMap(float dt) {
  engine::Transform* self = transform();
  engine::Vec3 clamped = self->position();
  clamped.x = engine::math::Clamp(clamped.x, kMapMinX, kMapMaxX);
  clamped.z = engine::math::Clamp(clamped.z, kMapMinZ, kMapMaxZ);

  engine::VirtualJoystick* stick = _variableJoystick.get();
  const engine::Vec3 d = stick ? engine::math::Forward() * stick->Vertical() +
                                     engine::math::Right() * stick->Horizontal()
                               : engine::Vec3(0.0f);
  if (d != engine::Vec3(0.0f)) {
    isMoving = true;
    time = 0;
    isTiming = false;
    if (std::abs(engine::Input::GetAxis("Mouse X")) <= kPointerStill &&
        std::abs(engine::Input::GetAxis("Mouse Y")) <= kPointerStill)
      return;
    self->SetPosition(clamped);
    const engine::Vec3 to = clamped - d * kDragDistance * dt;
    self->SetPosition(clamped + (to - clamped) * engine::math::Clamp01(kDragRate * dt));
    return;
  }
  if (engine::Input::GetMouseButtonUp(0)) isTiming = true;
  if (isTiming) {
    time += dt;
    if (time > kReleaseSettle) isMoving = false;
  }
}

void CameraRotator::Start() { StartCoroutine(FindJoystick()); }

engine::Routine CameraRotator::FindJoystick() {
  co_await engine::NextFrame{};
  variableJoystick.Reset(engine::FindObjectOfType<engine::VirtualJoystick>(true));
}

void CameraRotator::Update() {
  engine::VirtualJoystick* stick = variableJoystick.get();
  if (!stick) return;
  const float dt = engine::Time::deltaTime();
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  float dy = h * mouseSensitivity * dt;
  float dx = v * mouseSensitivity * dt;
  if (h < 0.3f) dy *= 0.5f;
  if (v < 0.3f) dx *= 0.5f;
  yRotation += dy;
  xRotation -= dx;
  transform()->SetLocalRotation(engine::math::Euler(engine::math::Clamp(xRotation, -60.0f, 60.0f),
                                                    engine::math::Clamp(yRotation, -90.0f, 90.0f),
                                                    0.0f));
}

void BasicCameraController::Update() {
  const engine::Vec2 screen(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
  const engine::Vec3 mouse = engine::Input::mousePosition();
  const engine::Vec2 p = engine::Vec2(mouse.x, mouse.y) / screen;
  if (engine::Input::GetMouseButtonDown(0)) _previousPos = p;
  if (!engine::Input::GetMouseButton(0)) return;
  const engine::Vec2 delta = p - _previousPos;
  engine::Transform* self = transform();
  engine::Vec3 pan = -(delta.x * self->right() + delta.y * self->up());
  pan.y = 0;
  pan = engine::math::Normalize(pan);
  self->SetPosition(self->position() + pan * Speed * engine::Time::deltaTime());
  _previousPos = p;
}
