// A steady frame of the district allocates (next to) nothing: every
// allocation of the test binary goes through the counting operator new, and
// the count is read over 600 frames of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "flow/game_state/ui_manager.h"
#include "tests/allocation_count.h"
#include "tests/game/level/level_world.h"

namespace {

// What a steady district frame may still allocate over 600 frames: a few
// one-off growths of buffers that then stay (a list reaching a new high).
constexpr long kAllowedOver600Frames = 10;

// What tells a frame that something happened in it: the newest object or
// component of the scene moves on when a frame builds something (a shot, a
// payment, a soldier), the object count falls when one is removed, and the
// live tweens grow when a motion starts (a bundle flying to the leader who
// walked over it). Each of those allocates by nature.
struct Happenings {
  uint64_t newest = 0;
  size_t objects = 0;
  int tweens = 0;
};

Happenings Look(engine::Scene& scene) {
  Happenings h;
  scene.ForEachObject([&](engine::GameObject* g) {
    ++h.objects;
    h.newest = std::max(h.newest, g->GetInstanceID());
    for (const auto& c : g->components()) h.newest = std::max(h.newest, c->GetInstanceID());
    return true;
  });
  h.tweens = engine::ActiveTweenCount();
  return h;
}

// Nothing was built, removed or set in motion between the two looks.
bool Steady(const Happenings& before, const Happenings& after) {
  return after.newest == before.newest && after.objects >= before.objects &&
         after.tweens <= before.tweens;
}

}  // namespace

// Broke: every district frame allocated (the canvas sort's buffer, the ad
// provider's list copy, the destroy queue, the object walk's stack).
// Broke: with the rivals playing, every frame of a fight allocated (the
// fighters' sight scans); the frames that build, remove or set objects in
// motion are left out, since the rivals' battles, payments and pick-ups never
// let the district stand still.
// Broke: a rival leader standing in his army-size zone allocated on every
// frame (the zone's event copied its handlers).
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
  int steadyFrames = 0;
  Happenings last = Look(*world.rt().activeScene());
  for (int i = 0; i < 600; ++i) {
    long frame = 0;
    {
      turf_test::AllocationCount count;
      world.rt().Step();
      frame = count.value();
    }
    const Happenings now = Look(*world.rt().activeScene());
    if (Steady(last, now)) {
      counted += frame;
      ++steadyFrames;
    }
    last = now;
  }
  RecordProperty("allocations", static_cast<int>(counted));
  EXPECT_GT(steadyFrames, 400) << "most frames build nothing";
  EXPECT_LE(counted, kAllowedOver600Frames) << "over " << steadyFrames << " steady frames";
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
