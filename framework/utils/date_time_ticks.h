#pragma once
// Timestamps as the savable store's long kind holds them: ticks of 100 ns
// since midnight, 1 January of year 1, in local time (so a stored value
// reads as the wall-clock time it was taken at).
#include <chrono>
#include <cstdint>

namespace Template::Scripts::Extensions {

class DateTimeTicks {
 public:
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  using TimePoint = std::chrono::sys_time<Ticks>;

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  // 9999-12-31 23:59:59.9999999, the last representable instant.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

  // With an explicit offset from UTC (local = UTC + offset). Results are
  // clamped to [0, kMaxTicks].
  static int64_t ToTicks(TimePoint utc, std::chrono::seconds utcOffset);
  static TimePoint FromTicks(int64_t ticks, std::chrono::seconds utcOffset);

  // With the system time zone's offset at that instant.
  static int64_t ToLocalTicks(TimePoint utc);
  static TimePoint FromLocalTicks(int64_t ticks);
  static int64_t NowTicks();

  // The local zone's offset from UTC at `utc`.
  static std::chrono::seconds LocalOffset(TimePoint utc);
};

}  // namespace Template::Scripts::Extensions
