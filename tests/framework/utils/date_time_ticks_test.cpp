/*
 * Checks conversion between time points and counts of 100 ns ticks since the start of year 1, with
 * the UTC offset either passed in or taken from the local zone. Fixed instants are compared with
 * computed counts, values outside the calendar must clamp, and local conversions must round trip.
 * The summer-time test changes the process-wide TZ setting through ScopedZone, so it must not
 * overlap with other threads that read local time.
 */
#include "framework/utils/date_time_ticks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using Template::Scripts::Extensions::DateTimeTicks;
using namespace std::chrono;

namespace {

DateTimeTicks::TimePoint Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
  return DateTimeTicks::TimePoint(sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min));
}

TEST(DateTimeTicks, KnownInstants) {
  // 719162 days lie between 0001-01-01 and 1970-01-01, and at 864000000000 ticks a day they give
  // this number.
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(1970, 1, 1), 0s), 621355968000000000);
  // 2024-03-01 12:30 UTC, read in a zone two hours ahead, is 14:30 local.
  const int64_t expected =
      621355968000000000 +
      (sys_days(2024y / 3 / 1).time_since_epoch().count() * 86400LL + 14 * 3600 + 30 * 60) *
          10'000'000LL;
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(2024, 3, 1, 12, 30), 2h), expected);
  EXPECT_EQ(DateTimeTicks::FromTicks(expected, 2h), Utc(2024, 3, 1, 12, 30));
  // One tick is 100 ns, below the second.
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(1970, 1, 1) + DateTimeTicks::Ticks(3), 0s),
            621355968000000003);
}

TEST(DateTimeTicks, ClampsToTheCalendarRange) {
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(-5, 1, 1), 0s), 0);
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(12000, 1, 1), 0s), DateTimeTicks::kMaxTicks);
  // The first valid instant gives 0 by plain conversion, the same value that earlier dates are
  // clamped to.
  EXPECT_EQ(DateTimeTicks::ToTicks(Utc(1, 1, 1), 0s), 0);
  EXPECT_EQ(DateTimeTicks::FromTicks(-10, 0s), Utc(1, 1, 1));
}

TEST(DateTimeTicks, LocalRoundTrip) {
  // Whatever the machine's zone, local ticks convert back to the same instant.
  auto now = floor<DateTimeTicks::Ticks>(system_clock::now());
  // The instant was floored to whole ticks first; on a clock finer than 100 ns, the lost remainder
  // would break the exact round trip below.
  int64_t ticks = DateTimeTicks::ToLocalTicks(now);
  EXPECT_EQ(ticks - DateTimeTicks::ToTicks(now, 0s),
            DateTimeTicks::LocalOffset(now).count() * DateTimeTicks::kTicksPerSecond);
  EXPECT_EQ(DateTimeTicks::FromLocalTicks(ticks), now);
  EXPECT_GE(DateTimeTicks::NowTicks(), ticks);
}

}  // namespace

namespace {

// Runs with a fixed zone given as a POSIX rule (no zone database needed) and
// puts the old one back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      // A variable that was absent must be removed again, as an empty TZ is not the same as none.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(DateTimeTicks, LocalTimeFollowsSummerTime) {
  // One hour ahead of UTC, and two from the last Sunday of March to the last Sunday of October, so
  // January and July fall on different offsets.
  ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  auto winter = Utc(2023, 1, 15, 12);
  auto summer = Utc(2023, 7, 15, 12);
  EXPECT_EQ(DateTimeTicks::LocalOffset(winter), 1h);
  EXPECT_EQ(DateTimeTicks::LocalOffset(summer), 2h);
  EXPECT_EQ(DateTimeTicks::ToLocalTicks(summer), DateTimeTicks::ToTicks(summer, 2h));
  EXPECT_EQ(DateTimeTicks::FromLocalTicks(DateTimeTicks::ToLocalTicks(winter)), winter);
  EXPECT_EQ(DateTimeTicks::FromLocalTicks(DateTimeTicks::ToLocalTicks(summer)), summer);
}

}  // namespace
