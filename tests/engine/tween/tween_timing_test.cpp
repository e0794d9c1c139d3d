/*
 * Checks when tweens move, finish and report, by stepping a Runtime by hand and reading plain
 * floats between the steps. The fixture builds linear tweens, so an expected value is just the
 * elapsed share of the way from start to end. Steps feeds quarter-second frames by default, and
 * the time scale decides how much of a frame reaches tweens on game time, while those on real time
 * get all of it. Callbacks bump local counters, which shows how often an event fired and not just
 * that it did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

class TweenTiming : public ::testing::Test {
 protected:
  // The getter and setter hold value by reference, so the float must outlive the stepping.
  Tween FloatTween(float& value, float to, float duration) {
    return TweenFloat(
               nullptr, [&value] { return value; }, [&value](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
  // 0.25 has an exact binary form, so four steps add up to 1 s with no rounding left over.
  void Steps(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) rt.Step(dt);
  }
  Runtime rt;
};

TEST_F(TweenTiming, RunsOverItsDurationAndCompletesOnce) {
  float v = 0;
  int completes = 0, kills = 0, updates = 0;
  Tween t =
      FloatTween(v, 10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] {
        ++updates;
      });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  Steps(1);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  Steps(2);
  EXPECT_FLOAT_EQ(v, 7.5f);
  EXPECT_EQ(completes, 0);
  Steps(1);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  // The step that finishes the tween reports an update too: four steps, four updates.
  EXPECT_EQ(updates, 4);
  EXPECT_FALSE(t.IsActive());
  Steps(3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(ActiveTweenCount(), 0);
}

TEST_F(TweenTiming, ALongFrameLandsExactlyOnTheEnd) {
  float v = 0;
  FloatTween(v, 4, 0.1f);
  // The frame is longer than the tween; running on past the end would give 4 * 0.25 / 0.1 = 10.
  Steps(1);
  EXPECT_FLOAT_EQ(v, 4);
}

TEST_F(TweenTiming, GameTimeStandsStillAtTimeScaleZeroAndRealTimeRuns) {
  float game = 0, real = 0;
  Tween g = FloatTween(game, 10, 1);
  Tween r = FloatTween(real, 10, 1).SetRealTime();
  Time::SetTimeScale(0);
  Steps(2);
  EXPECT_FLOAT_EQ(game, 0);
  EXPECT_FLOAT_EQ(g.Elapsed(), 0);
  EXPECT_FLOAT_EQ(real, 5);
  // From here two frames add 0.25 s of game time, hence 2.5, but 0.5 s of real time, which ends
  // the other tween.
  Time::SetTimeScale(0.5f);
  Steps(2);
  EXPECT_FLOAT_EQ(game, 2.5f);
  EXPECT_FALSE(r.IsActive());
  EXPECT_FLOAT_EQ(real, 10);
}

TEST_F(TweenTiming, DelayWaitsOnTheTweensClockAndTheStartIsTakenAfterIt) {
  float v = 0;
  FloatTween(v, 10, 1).SetDelay(0.5f);
  Time::SetTimeScale(0);
  Steps(4);  // game time stands still: the delay does not run out either
  Time::SetTimeScale(1);
  Steps(1);
  EXPECT_FLOAT_EQ(v, 0);
  v = 2;  // moved by someone else while the tween waits
  Steps(1);
  EXPECT_FLOAT_EQ(v, 2);  // delay just over: the start is taken, nothing run yet
  // 0.5 s of 1 s: 2 + (10 - 2) * 0.5 = 6. A start taken at creation would give 5.
  Steps(2);
  EXPECT_FLOAT_EQ(v, 6);  // halfway from 2 to 10
}

TEST_F(TweenTiming, RelativeEndIsAnOffsetFromTheStart) {
  float v = 3;
  FloatTween(v, 2, 0.5f).SetRelative();
  Steps(2);
  EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTiming, LoopsOfEachKind) {
  struct Case {
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> values;  // after each 0.25 s of a 0 -> 1 tween of 0.5 s
  };
  // On a loop boundary the next loop's start shows, so restart reads 0 after 0.5 s, while the last
  // loop stays at its end. Yoyo turns round with each loop, so an even count ends back at 0.
  const Case cases[] = {
      {"restart", LoopType::Restart, 2, {0.5f, 0.0f, 0.5f, 1.0f}},
      {"yoyo twice ends at the start", LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f}},
      {"yoyo three times ends at the end", LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
      {"incremental", LoopType::Incremental, 3, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    int steps = 0, completes = 0;
    Tween t = FloatTween(v, 1, 0.5f)
                  .SetLoops(c.loops, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    for (size_t i = 0; i < c.values.size(); ++i) {
      Steps(1);
      EXPECT_NEAR(v, c.values[i], 1e-5f) << "after step " << i + 1;
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTiming, EndlessLoopsNeverComplete) {
  float v = 0;
  int completes = 0;
  Tween t = FloatTween(v, 1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Steps(41);  // 20.5 loops
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(t.CompletedLoops(), 20);
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  // Finished loops are left out: 10.25 s less 20 loops of 0.5 s.
  EXPECT_FLOAT_EQ(t.Elapsed(false), 0.25f);
  EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenTiming, PausedTweenKeepsItsPlace) {
  float v = 0;
  Tween t = FloatTween(v, 10, 1);
  Steps(1);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  Steps(3);
  EXPECT_FLOAT_EQ(v, 2.5f);
  t.Play();
  Steps(1);
  EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTiming, ZeroDurationTweenJumpsToItsEndOnItsFirstStep) {
  float v = 0;
  int completes = 0;
  FloatTween(v, 7, 0).OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(v, 0);
  rt.Step();
  EXPECT_FLOAT_EQ(v, 7);
  EXPECT_EQ(completes, 1);
  // An endless zero-length loop must not spin the step for ever.
  float w = 0;
  Tween endless = FloatTween(w, 3, 0).SetLoops(-1);
  rt.Step();
  EXPECT_FLOAT_EQ(w, 3);
  EXPECT_TRUE(endless.IsActive());
}

TEST_F(TweenTiming, TheNewerOfTwoTweensOnOneValueHasTheLastWord) {
  // The ambient music starts a fresh volume tween every frame; the newest one
  // must be the one heard.
  float volume = 1;
  FloatTween(volume, 0, 1);
  Steps(1);
  FloatTween(volume, 1, 0.5f);
  Steps(1);
  // The older tween writes 0.5 first; the newer one takes its start from that and goes half of the
  // way to 1.
  EXPECT_FLOAT_EQ(volume, 0.5f + (1 - 0.5f) * 0.5f);
}

TEST_F(TweenTiming, StepsAtTheTweenStepOfTheFrame) {
  // The frame's tween step runs with the frame's game step (1/60 s).
  float v = 0;
  FloatTween(v, 1, 1);
  rt.Step();
  EXPECT_NEAR(v, 1.0f / 60, 1e-6f);
}

}  // namespace
