// Delayed calls: never at once, game time for seconds, frames regardless of
// the time scale, callbacks of dead objects, failures logged.
#include "framework/wait/wait_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

using engine::GameObject;
using engine::Ref;
using Template::Scripts::Wait::WaitCallback;
using Template::Scripts::Wait::WaitSystem;

namespace {

// Serves only as a live object to bind callbacks to; the tests count in local variables.
struct Caller : engine::Behaviour {
  int calls = 0;
};

// Gives each test a runtime with a wait system on one object and a callback owner on another, so
// that either can be destroyed without the other.
class Waits : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::SetTimeScale(1);
    wait = GameObject::Create("System")->AddComponent<WaitSystem>();
    caller = GameObject::Create("Caller")->AddComponent<Caller>();
  }
  // The time scale is static and one test sets it to 0, so it is restored even if that test fails.
  void TearDown() override { engine::Time::SetTimeScale(1); }
  // Returns a callback that adds one to the given counter. It keeps the raw pointer, so the
  // counter must live until the last frame that can run the call.
  WaitCallback Count(int* counter) {
    return WaitCallback::Bind(caller, [counter](Ref<Caller>) { ++*counter; });
  }

  engine::Runtime rt;
  WaitSystem* wait = nullptr;
  Caller* caller = nullptr;
};

}  // namespace

TEST_F(Waits, AZeroSecondWaitEndsOnTheNextFrameNeverAtOnce) {
  int seconds = 0, frame = 0;
  wait->WaitRoutine(0, Count(&seconds));
  wait->WaitFrameRoutine(Count(&frame));
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(frame, 0);
  rt.Step();
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(frame, 1);
  // Further frames must not run the call again: a wait fires once.
  rt.StepFrames(3);
  EXPECT_EQ(seconds, 1);
}

TEST_F(Waits, SecondsAreGameTime) {
  int calls = 0;
  wait->WaitRoutine(0.5f, Count(&calls));
  // The two step counts bracket half a second of game time: not yet due after 29 frames, done by
  // 31. The spare frame leaves room for rounding in the summed frame times.
  rt.StepFrames(29);
  EXPECT_EQ(calls, 0);
  rt.StepFrames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(Waits, AtTimeScaleZeroSecondsStandStillAndFramesDoNot) {
  int seconds = 0, frame = 0;
  engine::Time::SetTimeScale(0);
  wait->WaitRoutine(0.1f, Count(&seconds));
  wait->WaitFrameRoutine(Count(&frame));
  // Many frames pass but no game time does, so the frame wait ends and the 0.1 s wait does not.
  rt.StepFrames(120);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(frame, 1);
  engine::Time::SetTimeScale(1);
  // With the scale back at 1 the held wait picks up and finishes, so it was paused and not
  // dropped.
  rt.StepFrames(8);
  EXPECT_EQ(seconds, 1);
}

TEST_F(Waits, ACallbackOfADestroyedObjectStillRunsWithANullRef) {
  int calls = 0;
  bool sawAlive = true;
  // sawAlive starts true, so the final check holds only if the callback ran and received an empty
  // reference.
  wait->WaitRoutine(0.2f, WaitCallback::Bind(caller, [&](Ref<Caller> self) {
                      ++calls;
                      sawAlive = static_cast<bool>(self);
                    }));
  engine::Destroy(caller->gameObject());
  rt.StepFrames(20);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sawAlive);
}

TEST_F(Waits, ACallbackBoundToNoObjectIsSkipped) {
  int calls = 0;
  // Binding to a null pointer gives an unbound callback, as does a default-made one. Either can be
  // queued without being run or causing an error.
  Caller* none = nullptr;
  WaitCallback unbound = WaitCallback::Bind(none, [&](Ref<Caller>) { ++calls; });
  EXPECT_FALSE(unbound.IsBound());
  wait->WaitFrameRoutine(unbound);
  wait->WaitFrameRoutine(WaitCallback{});
  rt.StepFrames(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(Waits, AFailingCallbackIsLoggedAndTheSystemGoesOn) {
  engine::LogCapture log;
  int calls = 0;
  // Both calls are due on the same frame, and the throwing one is queued first. The second must
  // still run, and so must one queued afterwards.
  wait->WaitFrameRoutine(
      WaitCallback::Bind(caller, [](Ref<Caller>) { throw std::out_of_range("slot 7"); }));
  wait->WaitFrameRoutine(Count(&calls));
  rt.Step();
  EXPECT_EQ(calls, 1);
  auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The logged text carries the exception's type as well as its message.
  EXPECT_EQ(errors[0], "WAIT: delayed call failed: std::out_of_range: slot 7");
  wait->WaitFrameRoutine(Count(&calls));
  rt.Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(Waits, APendingWaitCanBeCancelledAndEndsWithTheSystem) {
  int cancelled = 0, orphaned = 0;
  auto handle = wait->WaitRoutine(0.1f, Count(&cancelled));
  // Stopping by handle ends only that wait. The second one is left pending on purpose and must end
  // when the system's own object is destroyed.
  wait->StopWait(handle);
  wait->WaitRoutine(0.1f, Count(&orphaned));
  engine::Destroy(wait->gameObject());
  rt.StepFrames(20);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(orphaned, 0);
}
