// A steady frame of the district allocates (next to) nothing: every
// allocation of the test binary goes through the counting operator new, and
// the count is read over 600 frames of play.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "tests/allocation_count.h"
#include "tests/game/level/level_world.h"

namespace {

// What a steady district frame may still allocate over 600 frames: a few
// one-off growths of buffers that then stay (a list reaching a new high).
constexpr long kAllowedOver600Frames = 10;

}  // namespace

// Broke: every district frame allocated (the canvas sort's buffer, the ad
// provider's list copy, the destroy queue, the object walk's stack).
TEST(DistrictFrame, SteadyFrameAllocatesAlmostNothing) {
  if (!TURF_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
  engine::LogCapture quiet;
  level_test::LevelWorld world;
  ASSERT_TRUE(world.Load());
  world.rt().StepFrames(5);
  ASSERT_TRUE(world.Press("PlayButton"));
  // Long enough for every buffer to reach its size and the first spawns to settle.
  world.rt().StepFrames(3600);
  ASSERT_EQ(UIManager::currentState, GameState::Game);
  long counted = 0;
  {
    turf_test::AllocationCount count;
    world.rt().StepFrames(600);
    counted = count.value();
  }
  RecordProperty("allocations", static_cast<int>(counted));
  EXPECT_LE(counted, kAllowedOver600Frames);
}

// The counter itself sees allocations (a test that cannot fail is no test).
std::vector<int>* volatile g_escape = nullptr;
TEST(DistrictFrame, AllocationCounterCounts) {
  if (!TURF_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
  long counted = 0;
  {
    turf_test::AllocationCount count;
    auto* v = new std::vector<int>(10);
    g_escape = v;
    counted = count.value();
  }
  delete g_escape;
  EXPECT_EQ(counted, 2u);
}
