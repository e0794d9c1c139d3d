/*
 * Plays pointer, key and gamepad input into a VirtualJoystick and checks the axes it reports and
 * where its background and handle go. The fixture builds the touch area, background and handle
 * under a canvas. Each pointer call sets engine::Input and then steps one frame, so a check after
 * it sees the stick's answer to that input, whereas key and gamepad changes need their own
 * rt.Step(). Positions are in canvas units, and a drag of 150 from the press point is full
 * deflection.
 */
#include "engine/ui/virtual_joystick.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "tests/param_name.h"
#include "ui_test_util.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Rect;
using engine::Vec2;
using engine::VirtualJoystick;

// The game's layout: the lower half of the screen is the touch area, the
// background is 300 units across (radius 150) with a handle in its middle.
class Joystick : public testing::Test {
 protected:
  Joystick() {
    // Input is static state that outlives a test, so it is cleared here and again in the
    // destructor. A key left down by one test would otherwise steer the stick in the next.
    Input::Reset();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = ui_test::MakeCanvas("HUD");
    auto* area = ui_test::MakeImage("Joystick", canvas->transform(), {0, 0, 1080, 960});
    // Fully transparent, yet it stays a raycast target, so presses still land on it.
    area->color.a = 0;
    auto* bg = ui_test::MakeImage("Background", area->transform(), {0, 0, 300, 300});
    // Background and handle are kept out of raycasts so that a press goes to the area, which
    // carries the stick, even where they lie on top of it.
    bg->raycastTarget = false;
    auto* bgRect = bg->GetComponent<engine::RectTransform>();
    // With the pivot in the middle, anchoredPosition names the centre of the circle, so its home
    // is (540, 300).
    bgRect->pivot = {0.5f, 0.5f};
    bgRect->anchoredPosition = {540, 300};
    auto* handle = ui_test::MakeImage("Handle", bg->transform(), {0, 0, 100, 100});
    handle->raycastTarget = false;
    handleRect = handle->GetComponent<engine::RectTransform>();
    handleRect->anchorMin = handleRect->anchorMax = handleRect->pivot = {0.5f, 0.5f};
    handleRect->anchoredPosition = {0, 0};
    stick = area->gameObject()->AddComponent<VirtualJoystick>();
    stick->background = bgRect;
    stick->handle = handleRect;
  }
  ~Joystick() override { Input::Reset(); }

  void Press(float x, float y) { pointer.Press(x, y); }
  void MoveTo(float x, float y) { pointer.MoveTo(x, y); }
  void Release() { pointer.Release(); }

  // Declared before pointer, which keeps a reference to it, and built before the constructor body
  // creates any object.
  engine::Runtime rt;
  ui_test::PointerDriver pointer{rt};
  engine::Canvas* canvas = nullptr;
  VirtualJoystick* stick = nullptr;
  engine::RectTransform* handleRect = nullptr;
};

TEST_F(Joystick, BackgroundAppearsWhereThePointerGoesDown) {
  rt.Step();
  EXPECT_FALSE(stick->background->gameObject()->activeSelf());  // hidden until touched
  Press(200, 400);
  EXPECT_TRUE(stick->background->gameObject()->activeSelf());
  // CanvasRect is in the same units as Press, so the centre can be compared with the pressed point
  // directly.
  const Vec2 c = stick->background->CanvasRect().center();
  EXPECT_NEAR(c.x, 200, 1e-3f);
  EXPECT_NEAR(c.y, 400, 1e-3f);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  Release();
  EXPECT_FALSE(stick->background->gameObject()->activeSelf());
}

TEST_F(Joystick, DragGivesAxesOverTheRadiusClampedToOne) {
  Press(500, 500);
  // Measured from the press point, not from the background's home: (575 - 500) / 150 = 0.5.
  MoveTo(575, 500);  // half the radius to the right
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0, 1e-4f);
  EXPECT_NEAR(handleRect->anchoredPosition.x, 75, 1e-3f);  // the handle follows
  // (200 - 500) / 150 = -2, which is cut to -1.
  MoveTo(500, 200);                                        // twice the radius down: clamped
  EXPECT_NEAR(stick->Vertical(), -1, 1e-4f);
  // An offset of (300, 300) is (2, 2) in radii, about 2.83 long. Scaling the vector to length 1
  // leaves about 0.707 on both axes, where clamping each axis alone would give (1, 1).
  MoveTo(800, 800);  // diagonal beyond the edge: unit length
  EXPECT_NEAR(glm::length(stick->Direction()), 1, 1e-4f);
  EXPECT_NEAR(stick->Horizontal(), stick->Vertical(), 1e-4f);
  Release();
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(handleRect->anchoredPosition, Vec2(0));
}

// offset and want are shares of the radius, signed along x.
struct DeadZoneCase {
  float deadZone, offset, want;
};

class JoystickDeadZone : public Joystick, public testing::WithParamInterface<DeadZoneCase> {};

// Outside the zone the value is passed on as it is, not stretched to start from zero: an offset of
// 0.3 with a zone of 0.2 gives 0.3, not 0.125. An offset exactly on the edge counts as inside.
TEST_P(JoystickDeadZone, ZeroInsideRawOutside) {
  stick->deadZone = GetParam().deadZone;
  Press(500, 500);
  MoveTo(500 + GetParam().offset * 150, 500);
  EXPECT_NEAR(stick->Horizontal(), GetParam().want, 1e-4f);
  Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, JoystickDeadZone,
                         testing::Values(DeadZoneCase{0.2f, 0.1f, 0}, DeadZoneCase{0.2f, 0.2f, 0},
                                         DeadZoneCase{0.2f, 0.3f, 0.3f},
                                         DeadZoneCase{0, 0.05f, 0.05f},
                                         DeadZoneCase{0.5f, -0.7f, -0.7f}),
                         [](const auto& p) {
                           // The numbers go through NumberName because a test name cannot contain
                           // a decimal point or a minus sign.
                           return "DeadZone" + turf_test::NumberName(p.param.deadZone) +
                                  "Offset" + turf_test::NumberName(p.param.offset);
                         });

TEST_F(Joystick, ShownAtRestWaitsAtHomeAndFollowsTheFingerWhileHeld) {
  stick->showAtRest = true;
  rt.Step();
  auto* bg = stick->background.get();
  EXPECT_TRUE(bg->gameObject()->activeSelf());  // in view before any touch
  Press(200, 400);
  MoveTo(275, 400);
  EXPECT_NEAR(bg->CanvasRect().center().x, 200, 1e-3f);  // under the finger while held
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  Release();
  EXPECT_TRUE(bg->gameObject()->activeSelf());
  EXPECT_EQ(bg->anchoredPosition, Vec2(540, 300));  // back home, not where it was let go
  EXPECT_EQ(handleRect->anchoredPosition, Vec2(0));
  rt.Step();
  EXPECT_TRUE(bg->gameObject()->activeSelf());  // the rest frame does not hide it either
}

TEST_F(Joystick, HorizontalOnlyIgnoresVerticalDrag) {
  stick->axisOptions = VirtualJoystick::AxisOptions::Horizontal;
  Press(500, 500);
  MoveTo(500, 650);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  // The offset is now (1, 1) in radii. A full 1 is expected, so the vertical part must be dropped
  // before the length is limited; the other order would give 0.707.
  MoveTo(650, 650);
  EXPECT_NEAR(stick->Horizontal(), 1, 1e-4f);
  Release();
}

TEST_F(Joystick, KeysAndGamepadFeedTheSameAxes) {
  Input::SetKey(KeyCode::D, true);
  rt.Step();
  EXPECT_EQ(stick->Direction(), Vec2(1, 0));
  Input::SetKey(KeyCode::UpArrow, true);
  rt.Step();
  EXPECT_NEAR(stick->Horizontal(), 0.70710678f, 1e-4f);  // a diagonal is not faster
  EXPECT_NEAR(stick->Vertical(), 0.70710678f, 1e-4f);
  // Both keys are let go so that the gamepad is the only source left.
  Input::SetKey(KeyCode::D, false);
  Input::SetKey(KeyCode::UpArrow, false);
  Input::SetGamepadConnected(true);
  Input::SetGamepadStick({-0.4f, 0.3f});
  rt.Step();
  // Compared with what Input reports, not with the numbers set above, so the test holds even if
  // Input adjusts the stick's value.
  EXPECT_NEAR(stick->Horizontal(), Input::gamepadStick().x, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), Input::gamepadStick().y, 1e-5f);
  // A held pointer wins over the keys.
  Input::SetKey(KeyCode::A, true);
  Press(500, 500);
  MoveTo(500, 575);
  // The A key alone would give -1 and the gamepad a negative value too, so 0 shows that neither is
  // mixed into the drag.
  EXPECT_NEAR(stick->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
  Release();
  // With the gamepad centred, the A key, still held, is the only input left and shows through
  // again.
  Input::SetGamepadStick({0, 0});
  rt.Step();
  EXPECT_EQ(stick->Direction(), Vec2(-1, 0));
  // A is still down here, so the zero comes from the switch and not from a released key.
  stick->keyboardInput = false;
  rt.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(Joystick, MovedUnderTheHudWhileInactiveIsFoundAndStillWorks) {
  stick->gameObject()->SetActive(false);
  EXPECT_EQ(engine::FindObjectOfType<VirtualJoystick>(), nullptr);
  // Passing true makes the search include inactive objects.
  EXPECT_EQ(engine::FindObjectOfType<VirtualJoystick>(true), stick);
  // The HUD panel sits higher up the screen; the touch area moves with it.
  auto* hud = ui_test::MakeRect("HUD", canvas->transform(), {0, 960, 1080, 960});
  // With false the area keeps its local placement under the new parent, so it now spans y 960 to
  // 1920 on the canvas. The press at 1500 would miss it at its old place.
  stick->transform()->SetParent(hud->transform(), false);
  stick->transform()->SetSiblingIndex(1);
  stick->gameObject()->SetActive(true);
  Press(500, 1500);
  MoveTo(500, 1650);
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  // Switched off mid-drag: the axes drop to zero at once.
  stick->gameObject()->SetActive(false);
  // No frame is stepped in between, so switching the object off has to clear the axes by itself.
  EXPECT_EQ(stick->Direction(), Vec2(0));
  Release();
}

}  // namespace
