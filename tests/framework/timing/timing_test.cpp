// Timing services: the updater fan-out, the day counter and the absence
// detector on a real savable store.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "framework/savable/savable_api.h"
#include "framework/savable/savable_test_support.h"
#include "framework/timing/counter_animation_with_step.h"
#include "framework/timing/detectors.h"
#include "framework/timing/time_service.h"
#include "framework/utils/date_time_ticks.h"

using namespace Template::Scripts::Timing;
using Template::Scripts::Extensions::DateTimeTicks;
using Template::Scripts::Savable::SavableAPI;
using Template::Scripts::Savable::SavableContext;
using namespace std::chrono_literals;

namespace {

// [SECTION] TimeService
struct Scaler : IUpdater {
  float factor;
  std::vector<float>* seen;
  Scaler(float f, std::vector<float>* s) : factor(f), seen(s) {}
  // Records the step as it arrives, then scales it in place; through the reference the next
  // updater gets the scaled value.
  void OnUpdate(float& dt) override {
    seen->push_back(dt);
    dt *= factor;
  }
};

// Throws a standard exception, whose type name and message must both appear in the log.
struct Thrower : IUpdater {
  void OnUpdate(float&) override { throw std::logic_error("bad updater"); }
};

// Takes another updater off the service in the middle of the pass that is calling it.
struct Remover : IUpdater {
  TimeService* service;
  IUpdater* victim;
  int calls = 0;
  Remover(TimeService* s, IUpdater* v) : service(s), victim(v) {}
  void OnUpdate(float&) override {
    ++calls;
    service->UnRegister(victim);
  }
};

}  // namespace

TEST(TimeService, UpdatersRunInOrderAndPassTheStepOn) {
  std::vector<float> seen;
  Scaler a(2, &seen), b(3, &seen);
  TimeService s;
  s.Register(&a);
  s.Register(&b);
  s.Register(&a);  // a second time is a second call
  s.UpdateFromMono(1);
  // The step 1 reaches a, which doubles it; b sees 2 and makes it 6; the second entry of a sees 6.
  EXPECT_EQ(seen, (std::vector<float>{1, 2, 6}));
  seen.clear();
  s.UnRegister(&a);  // the first occurrence only
  s.UpdateFromMono(1);
  // The order is now b, a: b sees 1 and a sees 3. Had the last entry gone instead, the values
  // would be 1 and 2. The pass starts again from the given step, not from the last scaled one.
  EXPECT_EQ(seen, (std::vector<float>{1, 3}));
}

TEST(TimeService, AFailingUpdaterIsLoggedAndTheOthersStillRun) {
  engine::LogCapture log;
  std::vector<float> seen;
  Thrower t;
  Scaler a(1, &seen);
  TimeService s;
  // Registered first, so the other updater is reached only if the pass goes on after the
  // exception.
  s.Register(&t);
  s.Register(&a);
  s.UpdateFromMono(0.5f);
  EXPECT_EQ(seen.size(), 1u);
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("std::logic_error: bad updater"),
            std::string::npos);
}

TEST(TimeService, UnregisteringDuringThePassIsSafe) {
  std::vector<float> seen;
  TimeService s;
  Scaler tail(1, &seen);
  // Stands ahead of its victim, so the removal comes before the victim's turn.
  Remover r(&s, &tail);
  s.Register(&r);
  s.Register(&tail);
  s.UpdateFromMono(1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(seen.empty());  // the list's length is read anew: tail was gone in time
}

TEST(TimeService, TheBehaviourFeedsTheScaledStepEveryFrame) {
  engine::Runtime rt;
  std::vector<float> seen;
  Scaler a(1, &seen);
  auto* mono = engine::GameObject::Create("Time")->AddComponent<TimeServiceMono>();
  mono->Register(&a);
  engine::Time::SetTimeScale(0.5f);
  rt.StepFrames(2);
  // The time scale is global and would slow the tests that follow if left at 0.5.
  engine::Time::SetTimeScale(1);
  ASSERT_EQ(seen.size(), 2u);
  // A frame is 1/60 s, halved by the scale to about 0.0083.
  EXPECT_FLOAT_EQ(seen[1], 0.5f / 60.0f);
  mono->UnRegister(&a);
  engine::Destroy(mono->gameObject());
  rt.StepFrames(2);
  EXPECT_EQ(seen.size(), 2u);
}

// [SECTION] detectors
namespace {

constexpr uint16_t kDayId = 11;
constexpr uint16_t kGapId = 12;

class Detectors : public ::testing::Test {
 protected:
  // A fixed clock lets stamps be compared for exact equality. It is set again afterwards because
  // the absence test moves it.
  void SetUp() override { engine::Clock::UseFixedStart(engine::Clock::DefaultFixedStart()); }
  void TearDown() override { engine::Clock::UseFixedStart(engine::Clock::DefaultFixedStart()); }

  // Puts a local time stamp into the store as if saved that long ago; a negative duration gives a
  // stamp in the future. The cast is needed because floating-point durations do not convert to the
  // clock's own type implicitly.
  void StoreAgo(uint16_t id, std::chrono::duration<double> ago) {
    auto then = LocalNow() - std::chrono::duration_cast<std::chrono::system_clock::duration>(ago);
    store.SaveLong(id, LocalTicks(then));
  }

  engine::Runtime rt;
  std::shared_ptr<savable_test::MemoryFile> file = std::make_shared<savable_test::MemoryFile>();
  // Must come after file, which its initializer uses: members are built in the order of
  // declaration.
  SavableAPI store{SavableContext{"detectors.bin"}, file};
};

struct Recording : IMissingHandler {
  std::vector<double> gaps;
  void OnMissing(double s) override { gaps.push_back(s); }
};

}  // namespace

TEST_F(Detectors, TicksAreLocalWallTimeSinceYearOne) {
  // 2026-01-01 12:00 local, read straight off the clock with no zone shift.
  const int64_t expected =
      DateTimeTicks::kUnixEpochTicks + int64_t{1767268800} * DateTimeTicks::kTicksPerSecond;
  // The seconds are midnight of that day counted from 1970, 1767225600, plus 43200 for the twelve
  // hours.
  EXPECT_EQ(LocalTicks(engine::Clock::DefaultFixedStart()), expected);
}

TEST_F(Detectors, DayCountWithNothingStoredIsZeroAndStoresNowQuietly) {
  DailyDetector days(store, kDayId);
  // Taken before the first query, which stores a stamp as a side effect but must not raise the
  // change count that triggers a save.
  const uint64_t changes = store.SavedTimes();
  EXPECT_EQ(days.GetCurrentDay(), 0);
  // The fallback of -1 would come back if nothing had been stored.
  EXPECT_EQ(store.GetLong(kDayId, -1), LocalTicks(LocalNow()));
  EXPECT_EQ(store.SavedTimes(), changes);
}

TEST_F(Detectors, DayCountRoundsHalvesToEven) {
  struct Case {
    double daysAgo;
    int expected;
  };
  // Ties go to the even day: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. The others go to the
  // nearest day, and negative ages are stamps in the future.
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {0.49, 0}, {1.51, 2}, {-1.5, -2}, {-0.7, -1}};
  DailyDetector days(store, kDayId);
  for (const Case& c : cases) {
    StoreAgo(kDayId, std::chrono::duration<double>(c.daysAgo * 86400.0));
    EXPECT_EQ(days.GetCurrentDay(), c.expected) << c.daysAgo << " days ago";
  }
}

TEST_F(Detectors, SetCurrentDayStoresNowAsAChange) {
  DailyDetector days(store, kDayId);
  StoreAgo(kDayId, 5 * 24h);
  // Read after StoreAgo, whose own save counts as a change as well.
  const uint64_t changes = store.SavedTimes();
  days.SetCurrentDay();
  EXPECT_EQ(store.SavedTimes(), changes + 1);
  EXPECT_EQ(days.GetCurrentDay(), 0);
}

TEST_F(Detectors, AnAbsenceIsReportedOnceToEveryHandlerInOrder) {
  TimeService service;
  // The constructor registers the detector with the service, so the updates below reach it without
  // another call.
  MissingDetector detector(store, service, kGapId);
  Recording first, second;
  detector.Register(&first);
  detector.Register(&second);
  StoreAgo(kGapId, 90s);  // the app was closed for a minute and a half

  service.UpdateFromMono(1.0f / 60);
  ASSERT_EQ(first.gaps.size(), 1u);
  // The gap comes from the stored stamp and the clock; the 1/60 step passed in plays no part.
  EXPECT_NEAR(first.gaps[0], 90.0, 1e-3);
  EXPECT_EQ(second.gaps, first.gaps);

  // Ordinary frames report nothing.
  for (int i = 0; i < 30; ++i) {
    rt.Step();
    service.UpdateFromMono(1.0f / 60);
  }
  EXPECT_EQ(first.gaps.size(), 1u);

  // A stall of 1.5 s does (the clock jumps on; the game time does not).
  engine::Clock::UseFixedStart(engine::Clock::DefaultFixedStart() + 1500ms);
  service.UpdateFromMono(1.0f / 60);
  ASSERT_EQ(first.gaps.size(), 2u);
  EXPECT_NEAR(first.gaps[1], 1.5, 1e-3);
  // A stall of exactly one second is not more than a second.
  engine::Clock::UseFixedStart(engine::Clock::DefaultFixedStart() + 2500ms);
  // The previous update left its stamp at +1.5 s, so +2.5 s is a gap of exactly 1.0 s, and only
  // more than that is reported.
  service.UpdateFromMono(1.0f / 60);
  EXPECT_EQ(first.gaps.size(), 2u);
}

TEST_F(Detectors, TheFirstUpdateWithNothingStoredReportsNothingAndSavesNow) {
  TimeService service;
  MissingDetector detector(store, service, kGapId);
  Recording r;
  detector.Register(&r);
  const uint64_t changes = store.SavedTimes();
  service.UpdateFromMono(0);
  EXPECT_TRUE(r.gaps.empty());
  // Unlike the day counter's first query, this stamp does count as a change.
  EXPECT_EQ(store.SavedTimes(), changes + 1);
  EXPECT_EQ(store.GetLong(kGapId, 0), LocalTicks(LocalNow()));
}

TEST_F(Detectors, TheDetectorLeavesItsServiceWhenDestroyed) {
  TimeService service;
  {
    // The inner block ends the detector's life first, and its destructor must take it off the
    // service.
    MissingDetector detector(store, service, kGapId);
    EXPECT_EQ(service.Count(), 1u);
  }
  EXPECT_EQ(service.Count(), 0u);
  service.UpdateFromMono(0);  // nothing dangling to call
  // And a service that goes first leaves nothing for the detector to touch.
  auto shortLived = std::make_unique<TimeService>();
  MissingDetector outlives(store, *shortLived, kGapId);
  // Without this reset the detector, declared later, would be destroyed first and the reverse
  // order would go untested.
  shortLived.reset();
}

TEST(CounterAnimationWithStep, KeepsItsRangeAndStep) {
  CounterAnimationWithStep c(1, 10, 2, nullptr);
  // Runs with a null text; the range and step given to the constructor must read back unchanged.
  c.UpdateStep();
  EXPECT_EQ(c.start(), 1);
  EXPECT_EQ(c.end(), 10);
  EXPECT_EQ(c.time(), 2);
  EXPECT_EQ(c.text(), nullptr);
}
