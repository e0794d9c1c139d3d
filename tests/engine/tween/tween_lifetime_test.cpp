// Killing, completing, dying with the target, and callbacks that change the
// set of tweens while it is being stepped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

#include "tests/allocation_count.h"

using namespace engine;

namespace {

class TweenLifetime : public ::testing::Test {
 protected:
  // The tween holds a reference to the caller's variable, which must therefore outlive every step
  // the tween takes. With linear easing from 0, a second-long tween to 1 gains 0.25 per step.
  Tween FloatTween(float& value, float to, float duration, Object* target = nullptr) {
    return TweenFloat(
               target, [&value] { return value; }, [&value](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
  void Steps(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) rt.Step(dt);
  }
  Runtime rt;
  std::vector<std::string> log;
};

// The callbacks are attached after the first step, so the log holds only what Kill itself causes.
// A plain kill stays at 2.5, a quarter of the way to 10; a completing one writes 10 first, then
// runs update, complete and kill in that order.
TEST_F(TweenLifetime, KillLeavesTheValueWhereItIsAndCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float value;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{false, 2.5f, {"kill"}}, {true, 10.0f, {"update", "complete", "kill"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete ? "kill completing" : "kill");
    float v = 0;
    Tween t = FloatTween(v, 10, 1);
    Steps(1);
    t.OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(log, c.calls);
    EXPECT_FALSE(t.IsActive());
    Steps(4);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(log.size(), c.calls.size());
    log.clear();
  }
}

// An endless tween has no last loop, so Complete goes to the end of the current one. For the
// second loop of a yoyo that end is the start value 0, not the target 1.
TEST_F(TweenLifetime, CompletingAnEndlessTweenFinishesTheLoopItIsIn) {
  float v = 0;
  Tween t = FloatTween(v, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
  Steps(3);  // in the second loop, on the way back
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  t.Complete();
  EXPECT_NEAR(v, 0.0f, 1e-5f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenLifetime, AnEndedTweensHandleIsInertEvenWhenItsSlotIsReused) {
  float a = 0, b = 0;
  Tween old = FloatTween(a, 1, 1);
  old.Kill();
  Steps(1);  // the slot is freed at the end of the step
  Tween fresh = FloatTween(b, 1, 1);
  // Both tweens share a slot index and yet the handles compare unequal below, so the index alone
  // does not identify a tween.
  EXPECT_EQ(fresh.id().index, old.id().index);
  old.Kill();
  old.Pause();
  old.SetLoops(5);
  old.OnComplete([] { FAIL() << "an old handle reached a new tween"; });
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(old == fresh);
  // Four steps finish the new tween, which shows that neither the old handle's Kill nor its Pause
  // reached it. Its completion would also run the failing callback, had that been attached.
  Steps(4);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FALSE(Tween().IsActive());
}

// The returned number counts the tweens killed: the move and the float tween for a. With complete
// set, both jump to their ends, while the plain kill on b leaves its value at 0.25.
TEST_F(TweenLifetime, KillTweensEndsEveryTweenOfATargetAndOnlyThose) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  float fa = 0, fb = 0;
  TweenMove(a->transform(), Vec3(4, 0, 0), 1).SetEase(Ease::Linear);
  FloatTween(fa, 1, 1, a->transform());
  FloatTween(fb, 1, 1, b->transform());
  Steps(1);
  EXPECT_TRUE(IsTweening(a->transform()));
  EXPECT_EQ(KillTweens(a->transform(), /*complete=*/true), 2);
  EXPECT_FLOAT_EQ(a->transform()->position().x, 4);
  EXPECT_FLOAT_EQ(fa, 1);
  EXPECT_FALSE(IsTweening(a->transform()));
  EXPECT_TRUE(IsTweening(b->transform()));
  EXPECT_EQ(KillTweens(b->transform()), 1);
  EXPECT_FLOAT_EQ(fb, 0.25f);
  EXPECT_EQ(KillTweens(nullptr), 0);
}

TEST_F(TweenLifetime, PauseAndPlayByTarget) {
  GameObject* a = GameObject::Create("a");
  float v = 0;
  FloatTween(v, 1, 1, a);
  EXPECT_EQ(PauseTweens(a), 1);
  // Paused time is not made up later: after two paused steps and one played one the value is 0.25,
  // not 0.75.
  Steps(2);
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_EQ(PlayTweens(a), 1);
  Steps(1);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

// The setter writes into the target; once the target is gone, the tween must
// never call it again (it would write into freed memory).
class Gauge : public Behaviour {
 public:
  float level = 0;
  // Points to a counter owned by the test, which can still be read after the component has been
  // destroyed.
  int* writes = nullptr;
};

// Destroying the object ends both tweens, though one targets a component and the other the
// transform. The count stops at 2: one write in the first step and one in the step whose end
// carries out the destroy. Neither OnComplete nor OnKill runs.
TEST_F(TweenLifetime, ATweenDiesSilentlyWithItsTarget) {
  GameObject* g = GameObject::Create("gauge");
  Gauge* gauge = g->AddComponent<Gauge>();
  int writes = 0;
  gauge->writes = &writes;
  Tween t = TweenFloat(
                gauge, [gauge] { return gauge->level; },
                [gauge](float v) {
                  gauge->level = v;
                  ++*gauge->writes;
                },
                1, 1)
                .OnComplete([&] { log.push_back("complete"); })
                .OnKill([&] { log.push_back("kill"); });
  Tween move = TweenMove(g->transform(), Vec3(1, 2, 3), 1);
  Steps(1);
  EXPECT_EQ(writes, 1);
  Destroy(g);
  Steps(1);  // the destroy lands at the end of this frame; the tween ran once more
  Steps(3);
  EXPECT_EQ(writes, 2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ActiveTweenCount(), 0);
}

// A tween made during a step takes no share of that step's time, so b is still 0 when it ends. The
// next step moves it by 0.25 of 0.5 s, halfway.
TEST_F(TweenLifetime, TweensMadeInACallbackStartOnTheNextStep) {
  float a = 0, b = 0;
  Tween second;
  FloatTween(a, 1, 0.25f).OnComplete([&] { second = FloatTween(b, 1, 0.5f); });
  Steps(1);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FLOAT_EQ(b, 0);
  Steps(1);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

// The tweens step in the order they were made: earlier, self, later. The kills come from the
// middle one, so the first two have moved by 0.25 and the last has not moved at all.
TEST_F(TweenLifetime, CallbacksThatKillTweensDuringTheStep) {
  float self = 0, later = 0, earlier = 0;
  Tween laterTween;
  Tween earlierTween = FloatTween(earlier, 1, 1);
  Tween selfTween;
  // The handle is captured by reference and assigned before the first step, so inside the callback
  // it already names this very tween.
  selfTween = FloatTween(self, 1, 1).OnUpdate([&] {
    selfTween.Kill();     // itself, from inside its own callback
    laterTween.Kill();    // one not yet stepped this frame
    earlierTween.Kill();  // one already stepped this frame
  });
  selfTween.OnComplete([&] { log.push_back("self complete"); }).OnKill([&] {
    log.push_back("self kill");
  });
  laterTween = FloatTween(later, 1, 1);
  Steps(1);
  EXPECT_FLOAT_EQ(self, 0.25f);
  EXPECT_FLOAT_EQ(later, 0);  // killed before its turn
  EXPECT_FLOAT_EQ(earlier, 0.25f);
  EXPECT_EQ(log, std::vector<std::string>{"self kill"});
  EXPECT_EQ(ActiveTweenCount(), 0);
  Steps(2);
  EXPECT_FLOAT_EQ(self, 0.25f);
}

// By the time a completes, b has been stepped to 0.25, and Complete takes it on to 1 from inside
// the callback. The new tween on c is killed before it ever moves.
TEST_F(TweenLifetime, KillAllFromACallbackAndCompletingAnotherFromACallback) {
  float a = 0, b = 0, c = 0;
  Tween tb = FloatTween(b, 1, 1);
  FloatTween(a, 1, 0.25f).OnComplete([&] {
    tb.Complete();
    FloatTween(c, 1, 1);  // made and then killed within the same step
    KillAllTweens();
  });
  Steps(1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_EQ(ActiveTweenCount(), 0);
  Steps(1);
  EXPECT_FLOAT_EQ(c, 0);
}

// Replacing the callback here could destroy the lambda while it is still running, so the call is
// refused with a log line and the first callback runs again on the second step.
TEST_F(TweenLifetime, ACallbackCannotReplaceItselfWhileRunning) {
  LogCapture capture;
  float v = 0;
  int first = 0, second = 0;
  Tween t = FloatTween(v, 1, 1);
  t.OnUpdate([&] {
    ++first;
    t.OnUpdate([&] { ++second; });
  });
  Steps(2);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(capture.Contains(
      "TWEEN: a tween's callbacks cannot be replaced from inside its own callback"));
}

TEST_F(TweenLifetime, ACallbackThatThrowsIsLoggedAndTheStepGoesOn) {
  LogCapture capture;
  float a = 0, b = 0;
  FloatTween(a, 1, 0.25f).OnComplete([] { throw std::runtime_error("boom"); });
  FloatTween(b, 1, 0.5f);
  Steps(1);
  EXPECT_TRUE(capture.Contains("TWEEN: a tween callback threw: boom"));
  // This tween was made after the one that throws, so its progress shows that the step carried on
  // past the exception.
  EXPECT_FLOAT_EQ(b, 0.5f);
}

// A missing transform or getter yields a handle that is not active, plus one log line. A negative
// duration is accepted, and such a tween reaches its end on its first step.
TEST_F(TweenLifetime, MisuseGetsANullHandleAndOneLine) {
  LogCapture capture;
  EXPECT_FALSE(TweenMove(nullptr, Vec3(1), 1).IsActive());
  EXPECT_TRUE(capture.Contains("TWEEN: TweenMove needs a transform"));
  EXPECT_FALSE(TweenFloat(
                   nullptr, nullptr, [](float) {}, 1, 1)
                   .IsActive());
  EXPECT_TRUE(capture.Contains("TWEEN: TweenFloat needs a getter and a setter"));
  float v = 0;
  FloatTween(v, 1, -3);  // a negative duration is a zero one
  Steps(1);
  EXPECT_FLOAT_EQ(v, 1);
}

// Tries to start a tween while its own object is being destroyed. Were it accepted, its lambdas
// would keep a this pointer to a dead component, and with a null target no object's death would
// end it. The results go out through pointers because the component is gone when the test reads
// them.
class MakesTweenOnDestroy : public Behaviour {
 public:
  Tween* made = nullptr;
  bool* ran = nullptr;
  float value = 0;

 protected:
  void OnDestroy() override {
    *ran = true;
    *made = TweenFloat(
        nullptr, [this] { return value; }, [this](float v) { value = v; }, 1, 1);
  }
};

TEST_F(TweenLifetime, AnUnloadedSceneTakesItsTweensAlong) {
  float v = 0;
  GameObject* g = GameObject::Create("g");
  Tween made;
  bool ran = false;
  auto* maker = g->AddComponent<MakesTweenOnDestroy>();
  maker->made = &made;
  maker->ran = &ran;
  // This tween has no target, so it is the scene change itself that must end it.
  FloatTween(v, 1, 1);
  TweenMove(g->transform(), Vec3(1), 1);
  EXPECT_EQ(ActiveTweenCount(), 2);
  rt.NewScene("next");
  EXPECT_EQ(ActiveTweenCount(), 0);
  // Shows that OnDestroy really ran; otherwise the inactive handle below would prove nothing.
  EXPECT_TRUE(ran);
  EXPECT_FALSE(made.IsActive());  // refused while the old scene is torn down
  Steps(2);
  EXPECT_FLOAT_EQ(v, 0);
}

// Sets up many kinds of tween at once, lets them settle, then counts the allocations of two
// further steps. The tweens either loop forever or last 100 s, so none of them ends or gives up
// its slot during the measurement.
TEST_F(TweenLifetime, ASteadyFrameOfRunningTweensAllocatesNothing) {
#if !TURF_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#else
  // Sized once and never resized; the lambdas refer to the vector and look up their own index.
  std::vector<float> values(200, 0.0f);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 50; ++i) objects.push_back(GameObject::Create("o"));
  for (size_t i = 0; i < values.size(); ++i)
    TweenFloat(
        nullptr, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1,
        100)
        .SetLoops(-1, LoopType::Yoyo)
        .OnUpdate([] {});
  for (GameObject* g : objects) {
    TweenMove(g->transform(), Vec3(5), 100);
    TweenShakeRotation(g->transform(), 100, 30);
    TweenJump(g->transform(), Vec3(1), 2, 3, 100);
  }
  Sequence s = NewSequence();
  s.Append(TweenScale(objects[0]->transform(), 2, 50)).AppendCallback([] {});
  s.SetLoops(-1, LoopType::Yoyo);
  Steps(3);  // warm up: start values taken, first frames done
  long counted = 0;
  {
    turf_test::AllocationCount count;
    // The tweens are stepped directly, not through the runtime, so that allocations elsewhere in a
    // frame do not count.
    StepTweens(0.25f, 0.25f);
    StepTweens(0.25f, 0.25f);
    // Copied out before the block ends, so nothing the check below allocates is counted.
    counted = count.value();
  }
  EXPECT_EQ(counted, 0);
#endif
}

}  // namespace
