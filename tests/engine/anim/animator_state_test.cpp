/*
 * Steps an animator state by hand at fixed frame times and checks which state its layers are in,
 * how far they have played and what became of the parameters. Most tests share a fixture that
 * holds a fresh state over the walker controller; the last three groups use the people controller
 * or none. Setting a parameter moves no state: Update advances time and takes transitions, so the
 * order of set, step and check matters. Frame counts are worked out from clip lengths at 60 frames
 * a second, often with a spare frame for rounding.
 */
#include "engine/anim/animator_state.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/statics.h"
#include "engine/platform/log.h"

namespace {

using engine::AnimatorController;
using engine::AnimatorState;

constexpr float kDt = 1.0f / 60.0f;

// A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The test then goes on with the null controller returned here.
std::shared_ptr<const AnimatorController> LoadOrDie(const std::string& path) {
  auto load = AnimatorController::Load(path);
  EXPECT_NE(load.controller, nullptr) << load.error;
  return load.controller;
}

class AnimatorStateTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so triggers, parameters and play times left by one
  // test do not reach the next.
  AnimatorStateTest() : anim(LoadOrDie(std::string(TURF_FIXTURES_DIR) + "/anim/walker.json")) {}

  void Step(int frames, float dt = kDt) {
    for (int i = 0; i < frames; ++i) anim.Update(dt);
  }
  // During a fade this is still the state being left; NextStateName gives the one being entered.
  std::string State(int layer = 0) const { return std::string(anim.CurrentStateName(layer)); }

  const int isRunning = AnimatorState::StringToHash("IsRunning");
  const int isDead = AnimatorState::StringToHash("IsDead");
  const int jump = AnimatorState::StringToHash("Jump");
  const int mood = AnimatorState::StringToHash("Mood");
  const int speed = AnimatorState::StringToHash("Speed");
  const int rest = AnimatorState::StringToHash("Rest");
  AnimatorState anim;
};

// The other tests lean on these defaults to hold Idle still: Mood 2 is not above 5, Speed 0.25 is
// neither above 0.9 nor low enough for Crawl, and Rest being true blocks Fidget.
TEST_F(AnimatorStateTest, StartsInDefaultStatesWithDefaultParameters) {
  EXPECT_EQ(anim.LayerCount(), 2);
  EXPECT_EQ(State(0), "Idle");
  EXPECT_EQ(State(1), "Down");
  EXPECT_EQ(anim.GetInteger(mood), 2);
  EXPECT_FLOAT_EQ(anim.GetFloat(speed), 0.25f);
  EXPECT_TRUE(anim.GetBool(rest));
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0.5f);
  EXPECT_EQ(anim.GetLayerIndex("Arms"), 1);
}

TEST_F(AnimatorStateTest, BoolIsSeenOnlyByUpdateSoASetAndResetWithinAFrameIsMissed) {
  anim.SetBool(isRunning, true);
  anim.SetBool(isRunning, false);
  Step(1);
  EXPECT_EQ(State(), "Idle");

  anim.SetBool(isRunning, true);
  EXPECT_EQ(State(), "Idle");  // nothing moves before the animator's step
  Step(1);
  EXPECT_TRUE(anim.IsInTransition(0));
}

TEST_F(AnimatorStateTest, CrossFadeKeepsTheSourceCurrentUntilItEnds) {
  Step(6);  // 0.1 s into Idle
  anim.SetBool(isRunning, true);
  Step(1);
  ASSERT_TRUE(anim.IsInTransition(0));
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(anim.NextStateName(0), "Run");

  Step(6);  // 0.1 s of the 0.2 s fade
  // The step that sees the bool still moves Idle but adds nothing to the fade. So the fade has 6
  // frames, 0.1 s of 0.2 s, while Idle has 6 + 1 + 6 = 13 frames, about 0.217 s.
  EXPECT_NEAR(anim.TransitionProgress(0), 0.5f, 1e-3f);
  EXPECT_NEAR(anim.CurrentNormalizedTime(0), 7.0 / 60 + 0.1, 1e-4);  // Idle (1 s) kept playing
  EXPECT_NEAR(anim.NextNormalizedTime(0), 0.2, 1e-4);                // Run: 0.1 s of 0.5 s

  // The fade needs 12 frames and has had 6, so this is one more than enough. Run has then played
  // 13 frames, 0.217 s of its 0.5 s, or 0.433.
  Step(7);
  EXPECT_FALSE(anim.IsInTransition(0));
  EXPECT_EQ(State(), "Run");
  EXPECT_NEAR(anim.CurrentNormalizedTime(0), 13.0 / 60 / 0.5, 1e-4);  // carried on from the fade
  EXPECT_EQ(anim.NextStateName(0), "");

  anim.SetBool(isRunning, false);
  Step(1);
  EXPECT_EQ(State(), "Idle");  // no duration: switches at once, from time 0
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.0);
}

TEST_F(AnimatorStateTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  anim.SetTrigger(jump);
  EXPECT_TRUE(anim.GetTrigger(jump));
  Step(1);
  EXPECT_EQ(State(), "Jump");
  EXPECT_FALSE(anim.GetTrigger(jump));

  // Jump (0.25 s, no loop) leaves by exit time and does not jump again.
  Step(16);
  // Jump lasts 15 frames at this rate; the 16th step is spare, so rounding cannot leave it just
  // short of its exit time.
  EXPECT_EQ(State(), "Idle");
  Step(5);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorStateTest, UnusedTriggerWaitsAndResetTriggerDropsIt) {
  anim.SetBool(isRunning, true);
  // One step starts the fade and 12 carry it through; the last two are spare, so Run is surely the
  // current state.
  Step(15);
  ASSERT_EQ(State(), "Run");
  anim.SetTrigger(jump);  // only Idle can jump
  Step(3);
  EXPECT_EQ(State(), "Run");
  EXPECT_TRUE(anim.GetTrigger(jump));

  anim.SetBool(isRunning, false);
  // Leaving Run takes up this whole update. The layer does not go on to Jump in the same step, so
  // the trigger is still waiting for the next one.
  Step(1);
  EXPECT_EQ(State(), "Idle");
  Step(1);
  EXPECT_EQ(State(), "Jump");  // the waiting trigger fires from Idle

  Step(20);
  ASSERT_EQ(State(), "Idle");
  anim.SetTrigger(jump);
  anim.ResetTrigger(jump);
  Step(1);
  EXPECT_EQ(State(), "Idle");
}

// A trigger has to outlive the first layer that uses it and be cleared once the update is over. If
// layer 0 cleared it at once, layer 1 would never see it and would stay in Down.
TEST_F(AnimatorStateTest, OneTriggerDrivesEveryLayerInTheSameUpdate) {
  anim.SetTrigger(isDead);
  Step(1);
  EXPECT_EQ(State(0), "Death");
  EXPECT_EQ(State(1), "Limp");
  EXPECT_FALSE(anim.GetTrigger(isDead));
}

TEST_F(AnimatorStateTest, NonLoopingDeathReachesOneAndStaysThere) {
  Step(1);
  anim.SetTrigger(isDead);
  Step(1);
  ASSERT_EQ(State(), "Death");
  // 0.5 s at 60 frames a second: 1 is reached on frame 30 (31 at worst by rounding).
  int frames = 0;
  // The limit of 100 only ends the loop if the time never reaches 1; the frame checks below then
  // fail instead of the test hanging.
  while (anim.CurrentNormalizedTime(0) < 1.0 && frames < 100) {
    Step(1);
    ++frames;
  }
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);

  double last = anim.CurrentNormalizedTime(0);
  // 120 frames are 2 s, four more lengths of a 0.5 s clip. Starting from about 1, the time ends
  // near 5, so it keeps counting past the end rather than stopping at 1.
  for (int i = 0; i < 120; ++i) {
    Step(1);
    EXPECT_EQ(State(), "Death");
    EXPECT_GE(anim.CurrentNormalizedTime(0), last);  // never wraps back to 0
    last = anim.CurrentNormalizedTime(0);
  }
  EXPECT_GT(last, 4.0);

  // A second death trigger does not restart the death: any-state may not re-enter itself.
  anim.SetTrigger(isDead);
  Step(1);
  EXPECT_GT(anim.CurrentNormalizedTime(0), 4.0);
}

TEST_F(AnimatorStateTest, LoopingStateCountsPlays) {
  // The whole part of the normalized time counts finished loops and the fraction is the place in
  // the current one, so 2.5 means two full plays and a half.
  Step(150);  // 2.5 s of a 1 s loop
  EXPECT_EQ(State(), "Idle");
  EXPECT_NEAR(anim.CurrentNormalizedTime(0), 2.5, 1e-6);
}

// One row of the condition table: the two parameters to set and the layer 0 state expected after a
// single update. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct ConditionCase {
  const char* name;
  int mood;
  float speed;
  const char* state;
};

class AnimatorConditions : public AnimatorStateTest,
                           public testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, PicksTheFirstTransitionWhoseConditionsAllHold) {
  const ConditionCase& c = GetParam();
  // Both parameters are set in each case, so a controller default cannot decide the outcome.
  anim.SetInteger(mood, c.mood);
  anim.SetFloat(speed, c.speed);
  Step(1);
  EXPECT_EQ(State(), c.state);
}

// The rows sit on both sides of each limit: Mood 6 is above 5 but 5 is not, and Speed 0.95 is
// above 0.9 but 0.9 is not. Crawl needs both its conditions, so Speed 0.05 with Mood 3 stays in
// Idle. The last row satisfies the limits of both Happy and Sprint, and the order of the
// transitions picks Happy.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditions,
    testing::Values(ConditionCase{"IntGreater", 6, 0.5f, "Happy"},
                    ConditionCase{"IntNotAboveThreshold", 5, 0.5f, "Idle"},
                    ConditionCase{"IntLess", -1, 0.5f, "Angry"},
                    ConditionCase{"FloatGreater", 3, 0.95f, "Sprint"},
                    ConditionCase{"FloatAtThresholdIsNotGreater", 3, 0.9f, "Idle"},
                    ConditionCase{"FloatLessAndIntEquals", 2, 0.05f, "Crawl"},
                    ConditionCase{"IntEqualsFails", 3, 0.05f, "Idle"},
                    ConditionCase{"EarlierTransitionWins", 7, 0.95f, "Happy"}),
    [](const testing::TestParamInfo<ConditionCase>& p) { return std::string(p.param.name); });

TEST_F(AnimatorStateTest, NotEqualsLeavesAndEqualsHolds) {
  anim.SetInteger(mood, 9);
  Step(1);
  ASSERT_EQ(State(), "Happy");
  Step(3);
  EXPECT_EQ(State(), "Happy");  // Mood == 9 keeps it
  // 8 breaks the hold on 9 yet is still above 5, so one value drives the state out and back in
  // over two updates.
  anim.SetInteger(mood, 8);
  Step(1);
  EXPECT_EQ(State(), "Idle");
  Step(1);
  EXPECT_EQ(State(), "Happy");  // and 8 > 5 takes it back
}

TEST_F(AnimatorStateTest, LoopingExitTimeBelowOneWaitsForTheNextPass) {
  // Idle -> Fidget needs Rest false and Idle passing half of a loop.
  Step(40);  // 0.667 of the first loop: the 0.5 mark has gone by
  // If the exit time were compared with the running total, 0.667 would already be past 0.5 and
  // Fidget would start on the next step. The mark instead comes round once a loop, next at 1.5.
  anim.SetBool(rest, false);
  Step(1);
  EXPECT_EQ(State(), "Idle");
  Step(48);  // up to 1.483
  EXPECT_EQ(State(), "Idle");
  // 40 + 1 + 48 = 89 frames have gone by. Frame 90 lands on 1.5 and frame 91 is clear of it
  // whatever the rounding.
  Step(2);  // passes 1.5
  EXPECT_EQ(State(), "Fidget");
}

TEST_F(AnimatorStateTest, SpeedScalesTimeAndZeroStandsStillButStillTransitions) {
  anim.SetSpeed(2.0f);
  // 30 frames are 0.5 s, doubled by the speed to 1 s, which is one full play of Idle.
  Step(30);
  EXPECT_NEAR(anim.CurrentNormalizedTime(0), 1.0, 1e-6);

  anim.SetSpeed(0.0f);
  Step(30);
  EXPECT_NEAR(anim.CurrentNormalizedTime(0), 1.0, 1e-6);
  // Speed 0 stops only the clock. Conditions are still tested, so a trigger moves a state that is
  // standing still.
  anim.SetTrigger(jump);
  Step(1);
  EXPECT_EQ(State(), "Jump");
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.0);

  anim.SetSpeed(-1.0f);  // reversed playback is not supported: it stands still
  Step(10);
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.0);
}

TEST_F(AnimatorStateTest, DisabledAnimatorDoesNothing) {
  anim.SetEnabled(false);
  // A disabled animator still stores parameters. The trigger is neither used nor lost, and fires
  // on the first step after enabling.
  anim.SetTrigger(jump);
  Step(30);
  EXPECT_EQ(State(), "Idle");
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.0);
  EXPECT_TRUE(anim.GetTrigger(jump));
  anim.SetEnabled(true);
  Step(1);
  EXPECT_EQ(State(), "Jump");
}

TEST_F(AnimatorStateTest, ResetRestoresDefaultsButKeepsSpeedAndEnabled) {
  anim.SetSpeed(1.2f);
  anim.SetInteger(mood, 6);
  // The damped form leaves the spring with a velocity as well as a value, which gives Reset
  // something hidden to clear.
  anim.SetFloat(speed, 0.7f, 0.1f, kDt);
  anim.SetLayerWeight(1, 1.0f);
  anim.SetTrigger(isDead);
  Step(20);
  // Set after the last step and while in Death, so the trigger is still pending when Reset runs.
  anim.SetTrigger(jump);
  ASSERT_EQ(State(), "Death");

  anim.Reset();
  EXPECT_EQ(State(0), "Idle");
  EXPECT_EQ(State(1), "Down");
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.0);
  EXPECT_EQ(anim.GetInteger(mood), 2);
  EXPECT_FLOAT_EQ(anim.GetFloat(speed), 0.25f);
  EXPECT_FALSE(anim.GetTrigger(jump));
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0.5f);
  EXPECT_FLOAT_EQ(anim.Speed(), 1.2f);
  EXPECT_TRUE(anim.Enabled());

  // The spring's velocity went too: the first damped step starts from rest.
  AnimatorState fresh(LoadOrDie(std::string(TURF_FIXTURES_DIR) + "/anim/walker.json"));
  // Both states get the same damped call from the same value, 0.25. A leftover velocity in the
  // reset one would make the results differ.
  anim.SetFloat(speed, 1.0f, 0.1f, kDt);
  fresh.SetFloat(speed, 1.0f, 0.1f, kDt);
  EXPECT_FLOAT_EQ(anim.GetFloat(speed), fresh.GetFloat(speed));
}

TEST_F(AnimatorStateTest, LayerWeightsAreClampedAndBadLayersIgnored) {
  // Warnings that are said once need their memory cleared first, or an earlier test could have
  // used this one up. The call at the end does the same for later tests.
  engine::ResetAllStatics();
  engine::LogCapture capture;
  anim.SetLayerWeight(1, 3.0f);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 1.0f);
  anim.SetLayerWeight(1, -2.0f);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0.0f);
  // From here four calls name a bad layer, two past the end and one below zero among them, and
  // together they may log one line. Reads give 0, an empty name or false.
  anim.SetLayerWeight(7, 1.0f);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(7), 0.0f);
  EXPECT_EQ(anim.CurrentStateName(-1), "");
  EXPECT_FALSE(anim.IsInState(7, "Idle"));
  EXPECT_EQ(capture.Lines(engine::LogLevel::Warning).size(), 1u);  // said once, not per call
  engine::ResetAllStatics();
}

TEST_F(AnimatorStateTest, MisusedParametersWarnOnceAndChangeNothing) {
  engine::ResetAllStatics();
  engine::LogCapture capture;
  const int unknown = AnimatorState::StringToHash("IsFlying");
  // Three rounds of two mistakes must give two lines, one for each kind, in the order first made.
  // The later reads and the call by name meet the same unknown id and add nothing.
  for (int i = 0; i < 3; ++i) {
    anim.SetBool(unknown, true);
    anim.SetFloat(isRunning, 1.0f);  // a bool set as a float
  }
  EXPECT_FALSE(anim.GetBool(unknown));
  EXPECT_FALSE(anim.GetBool(isRunning));
  anim.SetBool("IsFlying", true);

  const std::string source = anim.Controller()->Source();
  EXPECT_EQ(
      capture.Lines(engine::LogLevel::Warning),
      (std::vector<std::string>{
          "ANIM: " + source + ": no parameter id " + std::to_string(unknown) + " (used as bool)",
          "ANIM: " + source + ": parameter \"IsRunning\" is a bool, not a float"}));
  engine::ResetAllStatics();
}

TEST_F(AnimatorStateTest, PlayJumpsToAStateByName) {
  // Play takes effect without an Update, at the normalized time given. An unknown name returns
  // false and leaves the current state alone.
  EXPECT_TRUE(anim.Play("Death", 0, 0.5));
  EXPECT_EQ(State(), "Death");
  EXPECT_DOUBLE_EQ(anim.CurrentNormalizedTime(0), 0.5);
  engine::LogCapture capture;
  EXPECT_FALSE(anim.Play("Fly"));
  EXPECT_EQ(State(), "Death");
}

// Damping runs inside SetFloat with the frame time passed to it, not in Update, which this test
// never calls. The caller must therefore repeat the call every frame for the value to keep moving.
TEST(AnimatorStateDamping, ApproachesTheTargetSmoothlyWithoutOvershoot) {
  auto controller = LoadOrDie(std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json");
  AnimatorState anim(controller);
  const int velocityZ = AnimatorState::StringToHash("VelocityZ");

  // Over 0.1 s a critically damped spring covers 1 - 3/e^2 (about 59%); after
  // 0.3 s it is within 2%.
  float last = 0.0f;
  for (int frame = 1; frame <= 30; ++frame) {
    anim.SetFloat(velocityZ, 1.0f, 0.1f, kDt);
    float v = anim.GetFloat(velocityZ);
    EXPECT_GT(v, last) << frame;
    EXPECT_LE(v, 1.0f) << frame;
    last = v;
    // Six frames are 0.1 s, the damp time itself, where 1 - 3/e^2 is 0.594. The tolerance leaves
    // room for stepping in frames and for an approximate spring.
    if (frame == 6) {
      EXPECT_NEAR(v, 0.594f, 0.03f);
    }
  }
  EXPECT_GT(last, 0.97f);

  // A paused frame leaves it alone; turning round does not overshoot zero
  // although the spring still carries speed toward 1.
  anim.SetFloat(velocityZ, -1.0f, 0.1f, 0.0f);
  EXPECT_FLOAT_EQ(anim.GetFloat(velocityZ), last);
  float previous = last;
  for (int frame = 0; frame < 60; ++frame) {
    anim.SetFloat(velocityZ, 0.0f, 0.1f, kDt);
    float v = anim.GetFloat(velocityZ);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, previous + 1e-6f);
    previous = v;
  }
  EXPECT_LT(previous, 0.01f);

  // No damp time: set at once.
  anim.SetFloat(velocityZ, -0.5f, 0.0f, kDt);
  EXPECT_FLOAT_EQ(anim.GetFloat(velocityZ), -0.5f);
}

TEST(AnimatorStatePeople, DeathPlaysOutOnTheBaseLayerForTheDeathCheck) {
  AnimatorState anim(LoadOrDie(std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json"));
  const int isRunning = AnimatorState::StringToHash("IsRunning");
  const int isDead = AnimatorState::StringToHash("IsDead");
  anim.SetBool(isRunning, true);
  for (int i = 0; i < 30; ++i) anim.Update(kDt);
  ASSERT_EQ(anim.CurrentStateName(0), "Run");

  anim.SetTrigger(isDead);
  int frames = 0;
  // Both parts are needed: during the fade the current state is still Run, whose own time may
  // already be past 1. The 1.2 s of death are 72 frames, and the fade's 6 are among them because
  // the entered state plays while fading in; the trigger's frame makes 73.
  while (!(anim.IsInState(0, "Death") && anim.CurrentNormalizedTime(0) >= 1.0) && frames < 600) {
    anim.Update(kDt);
    ++frames;
  }
  // The trigger's frame, a 0.1 s fade, then the rest of the 1.2 s death.
  EXPECT_NEAR(frames, 73, 1);
  EXPECT_FALSE(anim.GetTrigger(isDead));

  // Reviving only after the body was switched off (reset) brings back Idle.
  anim.Reset();
  EXPECT_EQ(anim.CurrentStateName(0), "Idle");
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(4), 0.0f);
}

TEST(AnimatorStatePeople, RevivalHeldForAWhilePlaysRevivedThenIdle) {
  AnimatorState anim(LoadOrDie(std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json"));
  const int revived = AnimatorState::StringToHash("IsRessurected");
  anim.SetBool(revived, true);
  for (int i = 0; i < 30; ++i) anim.Update(kDt);
  EXPECT_EQ(anim.CurrentStateName(0), "Revived");
  // With the flag still up, a transition that could re-enter its own state would keep sending the
  // time back to 0, and it would not get past 1.
  for (int i = 0; i < 60; ++i) anim.Update(kDt);
  EXPECT_EQ(anim.CurrentStateName(0), "Revived");  // held while the flag is up, not restarted
  EXPECT_GT(anim.CurrentNormalizedTime(0), 1.0);
  anim.SetBool(revived, false);
  for (int i = 0; i < 30; ++i) anim.Update(kDt);
  EXPECT_EQ(anim.CurrentStateName(0), "Idle");
}

// Without a controller there are no layers or parameters, so setters and steps must do nothing and
// reads must fall back to empty or false.
TEST(AnimatorStateNoController, EveryCallIsHarmless) {
  AnimatorState anim;
  anim.SetBool(1, true);
  anim.SetFloat(2, 1.0f, 0.1f, kDt);
  anim.SetTrigger("IsDead");
  anim.Update(kDt);
  anim.Reset();
  EXPECT_EQ(anim.LayerCount(), 0);
  EXPECT_EQ(anim.CurrentStateName(0), "");
  EXPECT_FALSE(anim.GetBool(1));
}

}  // namespace
