/*
 * Feeds raw key, pointer, touch and stick state into the static Input and checks what game code
 * reads back. Most checks run in three stages: feed with a Set call, run a frame with rt.Step(),
 * then read. Down and up edges, mouse motion and touch phases belong to one frame, so the number
 * of steps between feed and read matters. The last test covers Screen, which is static too and is
 * put back to its default size.
 */
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  // Input is static, so a key left held would carry over into the next test; it is cleared on both
  // sides of each one.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  Runtime rt;
};

}  // namespace

TEST_F(InputTest, KeyWentDownAndUpLastExactlyOneFrame) {
  Input::SetKey(KeyCode::Space, true);
  rt.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  rt.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Input::SetKey(KeyCode::Space, false);
  rt.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  rt.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, TapBetweenTwoFramesIsStillSeen) {
  // Down and up before the frame reads them: the press must not be lost.
  Input::SetKey(KeyCode::C, true);
  Input::SetKey(KeyCode::C, false);
  Input::SetPointer({10, 20}, true);
  Input::SetPointer({10, 20}, false);
  rt.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  // Both edges are true in this frame while the held state is already false, so code that polls
  // only GetKey misses such a tap.
  EXPECT_FALSE(Input::GetKey(KeyCode::C));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  rt.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, RepeatedFeedOfAHeldKeyIsNotASecondPress) {
  Input::SetKey(KeyCode::W, true);
  rt.Step();
  // No release came in between, so the second feed changes nothing: the down edge comes from a
  // change of state, not from the call.
  Input::SetKey(KeyCode::W, true);
  rt.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, OutOfRangeKeysAndButtonsReadFalse) {
  // Feeds outside the range must be dropped: anyKeyDown stays false below, and a read with button
  // -1 checks the lower bound as well.
  Input::SetKey(static_cast<KeyCode>(9999), true);
  Input::SetMouseButton(7, true);
  rt.Step();
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999)));
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetMouseButtonDown(-1));
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, RawAxesFromWasdAndArrows) {
  struct Case {
    KeyCode key;
    float horizontal, vertical;
  };
  const Case cases[] = {{KeyCode::D, 1, 0},          {KeyCode::A, -1, 0},
                        {KeyCode::RightArrow, 1, 0}, {KeyCode::LeftArrow, -1, 0},
                        {KeyCode::W, 0, 1},          {KeyCode::S, 0, -1},
                        {KeyCode::UpArrow, 0, 1},    {KeyCode::DownArrow, 0, -1}};
  for (const Case& c : cases) {
    // Without this the D of the first case would still be held in the second, and D with A gives 1
    // - 1 = 0 instead of -1.
    Input::Reset();
    Input::SetKey(c.key, true);
    rt.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << KeyCodeName(c.key);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << KeyCodeName(c.key);
  }
  // Opposite keys cancel.
  Input::Reset();
  Input::SetKey(KeyCode::A, true);
  Input::SetKey(KeyCode::D, true);
  rt.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Nonsense"), 0.0f);
}

TEST_F(InputTest, SmoothedAxisEasesInAndSnapsOnReversal) {
  rt.Step();  // a real step exists from here on
  Input::SetKey(KeyCode::D, true);
  rt.Step();
  const float first = Input::GetAxis("Horizontal");
  // One step of 1/60 s moves the axis by sensitivity / 60 from 0. After 30 more it reads exactly
  // 1, so the easing is clamped there.
  EXPECT_NEAR(first, Input::kAxisSensitivity / 60.0f, 1e-4f);
  rt.StepFrames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Reversing jumps through zero at once instead of gliding back.
  Input::SetKey(KeyCode::D, false);
  Input::SetKey(KeyCode::A, true);
  rt.Step();
  // Gliding back from 1 would still be positive here; one step's worth below 0 shows that the old
  // value was dropped first.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -Input::kAxisSensitivity / 60.0f, 1e-4f);
  Input::SetKey(KeyCode::A, false);
  rt.StepFrames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, GamepadStickMergesWithKeysAndHasADeadZone) {
  Input::SetGamepadStick({0.1f, -0.1f});
  rt.Step();
  EXPECT_EQ(Input::gamepadStick(), Vec2(0));
  Input::SetGamepadStick({0.5f, -0.75f});
  rt.Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  // Full deflection after a single frame: the stick is not eased as keys are, nor rescaled for the
  // dead zone.
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.75f);
  // A full key press outweighs a half stick.
  Input::SetKey(KeyCode::A, true);
  rt.Step();
  // The larger magnitude wins: -1 from the key against 0.5 from the stick gives -1, not the sum of
  // -0.5.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  // Bad values from a driver are not passed on.
  Input::SetGamepadStick({NAN, 3.0f});
  // One NaN component discards the whole pair, so y reads 0 too, while a finite 3 is clamped to 1.
  // The stick is read here without a step.
  EXPECT_EQ(Input::gamepadStick(), Vec2(0));
  Input::SetGamepadStick({0, 3.0f});
  EXPECT_EQ(Input::gamepadStick(), Vec2(0, 1));
}

TEST_F(InputTest, PointerMotionGivesMouseAxesForOneFrame) {
  Input::SetPointerPosition({100, 100});
  rt.Step();
  Input::SetPointerPosition({130, 80});
  rt.Step();
  EXPECT_EQ(Input::mousePosition(), Vec3(130, 80, 0));
  // Mouse axes are a tenth of the motion in pixels: 130 - 100 = 30 gives 3, and 80 - 100 = -20
  // gives -2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  rt.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // A pointer's first position is no motion.
  Input::Reset();
  Input::SetPointerPosition({500, 500});
  rt.Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(InputTest, TouchIsThePrimaryPointerWithPhases) {
  EXPECT_EQ(Input::touchCount(), 0);
  Input::SetPointer({50, 60}, true, PointerKind::Touch);
  rt.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  rt.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::SetPointer({70, 60}, true, PointerKind::Touch);
  rt.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
  Input::SetPointer({70, 60}, false, PointerKind::Touch);
  rt.Step();
  // A lifted touch stays listed for one more frame so that Ended can be read; the count drops to 0
  // on the next.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  rt.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTouchShowsBeganThenEnded) {
  Input::SetPointer({5, 5}, true, PointerKind::Touch);
  Input::SetPointer({5, 5}, false, PointerKind::Touch);
  rt.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // A touch has one phase per frame, so a tap within one frame is spread over two, unlike a key,
  // which shows both edges at once.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  rt.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  rt.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ReleaseAllSendsWentUpForHeldKeys) {
  Input::SetKey(KeyCode::W, true);
  Input::SetPointer({1, 1}, true);
  rt.Step();
  Input::ReleaseAll();
  rt.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST(ScreenTest, SizeNeverDropsBelowOnePixel) {
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  EXPECT_EQ(Screen::width(), 540);
}
