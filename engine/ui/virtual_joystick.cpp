/*
 * Turns touch, keyboard and gamepad input into one two-axis vector. While a pointer holds the
 * stick, PointerAt measures its position against the background's rectangle; otherwise Update
 * polls the keys and the gamepad. Both paths go through Shape, so the same axis lock, dead zone
 * and length limit apply. held_ decides which path writes the axes; release and disabling clear
 * it.
 */
#include "engine/ui/virtual_joystick.h"

#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"

TURF_ENUM_NAMES(engine::VirtualJoystick::AxisOptions, "Both", "Horizontal", "Vertical");

namespace engine {

namespace {

// The walk goes on to the root, so the outermost Canvas wins over nested ones. At a scale factor
// of 2, a pointer at 600 px is at 300 canvas units.
float ScaleFactorAbove(const Transform* t) {
  const Canvas* top = nullptr;
  for (; t; t = t->parent())
    if (const auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
  return top ? top->scaleFactor() : 1.0f;
}

float Larger(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }

}  // namespace

void VirtualJoystick::Awake() {
  if (HidesAtRest() && background) background->gameObject()->SetActive(false);
}

void VirtualJoystick::OnDisable() {
  held_ = false;
  ResetStick();
}

void VirtualJoystick::ResetStick() {
  axes_ = Vec2{0};
  if (handle) handle->anchoredPosition = Vec2{0};
  if (!background) return;
  if (HidesAtRest()) {
    background->gameObject()->SetActive(false);
  } else if (floating) {
    background->anchoredPosition = home_;
    background->gameObject()->SetActive(true);
  }
}

// The locked axis is zeroed first, so it adds nothing to the length. The dead zone cuts without
// rescaling: at 0.2, a length of 0.1 gives 0 and 0.3 stays 0.3. Too long a vector keeps its
// direction: (3, 4) becomes (0.6, 0.8).
Vec2 VirtualJoystick::Shape(Vec2 raw) const {
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0;
  if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return Vec2{0};
  const float len = glm::length(raw);
  if (len <= deadZone || len <= 0) return Vec2{0};
  return len > 1 ? raw / len : raw;
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
  // At rest a background shown at rest stands at its home place: remember it.
  if (!held_ && background) home_ = background->anchoredPosition;
  held_ = true;
  const float scale = ScaleFactorAbove(transform());
  const Vec2 p = e.position / scale;
  if (floating && background) {
    // Put the background's centre under the pointer.
    background->gameObject()->SetActive(true);
    const RectPlacement bp = background->Placement();
    const Vec3& ls = background->transform()->localScale();
    // anchoredPosition counts in the parent's units, so the background's own scale is divided out.
    // A placed scale of 3 over a local 1.5 leaves 2, and a delta of 40 moves the anchor by 20.
    const Vec2 parentScale{ls.x != 0 ? bp.scale.x / ls.x : 1, ls.y != 0 ? bp.scale.y / ls.y : 1};
    const Vec2 delta = p - bp.rect.center();
    background->anchoredPosition += Vec2{parentScale.x != 0 ? delta.x / parentScale.x : 0,
                                         parentScale.y != 0 ? delta.y / parentScale.y : 0};
  }
  // Must follow the move, or the offset would be taken from the old centre.
  PointerAt(e.position);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
  if (held_) PointerAt(e.position);
}

void VirtualJoystick::OnPointerUp(PointerEventData&) {
  held_ = false;
  ResetStick();
}

void VirtualJoystick::PointerAt(Vec2 screenPx) {
  const float scale = ScaleFactorAbove(transform());
  const Vec2 p = screenPx / scale;
  const RectTransform* ref = background ? background.get() : GetComponent<RectTransform>();
  if (!ref) {
    axes_ = Vec2{0};
    return;
  }
  const RectPlacement area = ref->Placement();
  const Vec2 radius = area.rect.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) {
    axes_ = Vec2{0};
    return;
  }
  axes_ = Shape((p - area.rect.center()) / radius);
  // The handle follows the shaped vector: with a local size of 200 and handleRange 1 it stops 100
  // units out.
  if (handle) handle->anchoredPosition = axes_ * (area.localSize * 0.5f) * handleRange;
}

void VirtualJoystick::Update() {
  // Polling during a hold would overwrite the pointer's axes.
  if (held_) return;
  // A floating background shows only under a finger (also when it was set in code).
  if (HidesAtRest() && background && background->gameObject()->activeSelf())
    background->gameObject()->SetActive(false);
  Vec2 keys{0}, stick{0};
  if (keyboardInput) {
    auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    keys.x = (key(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) -
             (key(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    keys.y = (key(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f) -
             (key(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f);
  }
  if (gamepadInput) stick = Input::gamepadStick();
  // W and D give (1, 1), which Shape shortens to about (0.71, 0.71). A full key press beats a
  // weaker stick; on a tie the keys win.
  axes_ = Shape(Vec2{Larger(keys.x, stick.x), Larger(keys.y, stick.y)});
}

TURF_REGISTER_COMPONENT(VirtualJoystick, "VirtualJoystick", Behaviour) {
  t.Field("handleRange", &VirtualJoystick::handleRange)
      .Field("deadZone", &VirtualJoystick::deadZone)
      .Field("axisOptions", &VirtualJoystick::axisOptions)
      .Field("floating", &VirtualJoystick::floating)
      .Field("showAtRest", &VirtualJoystick::showAtRest)
      .Field("keyboardInput", &VirtualJoystick::keyboardInput)
      .Field("gamepadInput", &VirtualJoystick::gamepadInput)
      .Field("background", &VirtualJoystick::background)
      .Field("handle", &VirtualJoystick::handle);
}

}  // namespace engine
