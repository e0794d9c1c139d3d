/*
 * Checks how coroutines started on a behaviour run, wait and end. StartCoroutine runs the body at
 * once up to its first wait, and each Step then resumes those whose wait is over. Small routines
 * report through pointers to the test's locals, so a test can compare counts after a known number
 * of frames, under a changed time scale, or after the host is disabled, deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

// Never ends by itself; the counter reads 1 from the start plus 1 for each frame it is resumed.
Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

Routine WaitThenMark(float seconds, int* frameSeen) {
  co_await WaitSeconds{seconds};
  *frameSeen = Time::frameCount();
}

Routine Inner(std::vector<int>* log) {
  log->push_back(1);
  co_await NextFrame{};
  log->push_back(2);
}

Routine Outer(std::vector<int>* log) {
  log->push_back(0);
  co_await Inner(log);
  log->push_back(3);
}

class Routines : public ::testing::Test {
 protected:
  Runtime rt;
  // Must stay below rt: members are initialised in declaration order, and the object is created
  // with the Runtime already in place.
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

}  // namespace

TEST_F(Routines, RunsSynchronouslyToFirstWait) {
  int n = 0;
  host->StartCoroutine(CountFrames(&n));
  EXPECT_EQ(n, 1);
  rt.Step();
  EXPECT_EQ(n, 2);
}

TEST_F(Routines, ZeroSecondWaitResumesNextFrameNeverAtOnce) {
  int seen = -1;
  rt.Step();  // frame 1
  host->StartCoroutine(WaitThenMark(0, &seen));
  EXPECT_EQ(seen, -1);
  rt.Step();
  EXPECT_EQ(seen, 2);
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitButNotFrameWait) {
  int seen = -1, frames = 0;
  host->StartCoroutine(WaitThenMark(0.1f, &seen));
  host->StartCoroutine(CountFrames(&frames));
  Time::SetTimeScale(0);
  rt.StepFrames(60);
  EXPECT_EQ(seen, -1);
  // One from the start plus 60 resumed frames; the scaled wait has not moved in that time.
  EXPECT_EQ(frames, 61);
  Time::SetTimeScale(1);
  // 7 frames at 1/60 s is about 0.117 s, just past the 0.1 s wait.
  rt.StepFrames(7);
  EXPECT_NE(seen, -1);
}

TEST_F(Routines, RealtimeWaitIgnoresTimeScale) {
  bool done = false;
  // The pointer is a parameter because parameters are copied into the coroutine's frame, while
  // captures would stay in the lambda object.
  auto r = [](bool* d) -> Routine {
    co_await WaitRealtime{0.1f};
    *d = true;
  };
  Time::SetTimeScale(0);
  host->StartCoroutine(r(&done));
  rt.StepFrames(7);
  EXPECT_TRUE(done);
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
  std::vector<int> log;
  host->StartCoroutine(Outer(&log));
  // Awaiting Inner runs it straight to its own wait, so 1 is logged before StartCoroutine returns.
  // One step then finishes Inner and carries on with Outer in the same frame.
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  rt.Step();
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
  bool flag = false, done = false;
  auto r = [](bool* f, bool* d) -> Routine {
    co_await WaitUntil{[f] { return *f; }};
    *d = true;
  };
  host->StartCoroutine(r(&flag, &done));
  rt.StepFrames(3);
  EXPECT_FALSE(done);
  flag = true;
  rt.Step();
  EXPECT_TRUE(done);
}

TEST_F(Routines, DeactivationEndsRoutinesDisablingDoesNot) {
  int n = 0;
  host->StartCoroutine(CountFrames(&n));
  // Disabling leaves the routine running, so n goes from 1 to 2. Deactivating the object ends it,
  // and activating it again does not bring it back.
  host->SetEnabled(false);
  rt.Step();
  EXPECT_EQ(n, 2);
  host->gameObject()->SetActive(false);
  EXPECT_EQ(host->RunningRoutines(), 0);
  host->gameObject()->SetActive(true);
  rt.StepFrames(2);
  EXPECT_EQ(n, 2);
}

TEST_F(Routines, DestroyEndsRoutinesAndStopByHandle) {
  int a = 0, b = 0;
  auto h = host->StartCoroutine(CountFrames(&a));
  auto* other = GameObject::Create("o")->AddComponent<Host>();
  other->StartCoroutine(CountFrames(&b));
  EXPECT_TRUE(host->IsRoutineRunning(h));
  host->StopCoroutine(h);
  EXPECT_FALSE(host->IsRoutineRunning(h));
  Destroy(other->gameObject());
  rt.StepFrames(3);
  // Stopped before any step, so only the run inside StartCoroutine counted.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);  // the destroy lands at the end of the first frame, after step 5
  EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
  int after = 0;
  auto r = [](Host* h, int* steps) -> Routine {
    co_await NextFrame{};
    h->gameObject()->SetActive(false);
    ++*steps;  // the frame runs on to its next suspension, then ends
    co_await NextFrame{};
    ++*steps;
  };
  host->StartCoroutine(r(host, &after));
  rt.StepFrames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
  int n = 0;
  host->gameObject()->SetActive(false);
  auto h = host->StartCoroutine(CountFrames(&n));
  // The refused start returns a handle that tests false, and the body does not run even to its
  // first wait.
  EXPECT_FALSE(h);
  EXPECT_EQ(n, 0);
}
