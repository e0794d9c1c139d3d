// engine::Event: the list a handler changes while the event runs, a nested
// invoke, and an invoke that allocates nothing once the event has run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "tests/allocation_count.h"

TEST(EventInvoke, HandlersAddedWhileRunningWaitAndDroppedOnesStillRun) {
  engine::Event<int> e;
  std::vector<std::string> seen;
  // The capture lives on the heap, so a handler freed by the Reset would show.
  auto name = std::make_shared<std::string>("second");
  e += [&](int v) {
    seen.push_back("first " + std::to_string(v));
    e += [&](int w) { seen.push_back("added " + std::to_string(w)); };
    e.Reset();
  };
  e += [&, name](int v) { seen.push_back(*name + " " + std::to_string(v)); };
  name.reset();
  e.Invoke(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1"}));
  EXPECT_EQ(e.Count(), 0u) << "the reset came after the add";
  e.Invoke(2);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(EventInvoke, NestedInvokeCallsEveryHandlerAndTheOuterGoesOn) {
  engine::Event<int> e;
  std::vector<int> seen;
  e += [&](int depth) {
    seen.push_back(depth);
    if (depth == 0) e.Invoke(1);
  };
  e += [&](int depth) { seen.push_back(10 + depth); };
  e.Invoke(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 11, 10}));
}

// Broke: every invoke copied the handler list and each handler in it.
TEST(EventInvoke, RunningAgainAllocatesNothing) {
  if (!TURF_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
  engine::Event<bool, int*> e;
  int calls = 0;
  auto big = std::make_shared<std::vector<int>>(8, 1);  // too big for a small handler
  e += [&calls, big](bool on, int* p) { calls += on && p ? (*big)[0] : 0; };
  e += [&calls](bool, int*) { ++calls; };
  int x = 0;
  e.Invoke(true, &x);
  long counted = 0;
  {
    turf_test::AllocationCount count;
    for (int i = 0; i < 100; ++i) e.Invoke(true, &x);
    counted = count.value();
  }
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(calls, 202);
}
