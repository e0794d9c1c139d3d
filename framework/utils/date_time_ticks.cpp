#include "framework/utils/date_time_ticks.h"

#include <ctime>

namespace Template::Scripts::Extensions {

int64_t DateTimeTicks::ToTicks(TimePoint utc, std::chrono::seconds utcOffset) {
  // Far-off instants clamp to the representable range instead of
  // overflowing.
  const int64_t since = utc.time_since_epoch().count();
  const int64_t offset = utcOffset.count();
  constexpr int64_t kMaxSeconds = kMaxTicks / kTicksPerSecond;
  if (offset > kMaxSeconds || offset < -kMaxSeconds) return offset > 0 ? kMaxTicks : 0;
  const int64_t offsetTicks = offset * kTicksPerSecond;
  const int64_t low = -kUnixEpochTicks - offsetTicks;              // result 0
  const int64_t high = kMaxTicks - kUnixEpochTicks - offsetTicks;  // result kMaxTicks
  if (since <= low) return 0;
  if (since >= high) return kMaxTicks;
  return since + offsetTicks + kUnixEpochTicks;
}

DateTimeTicks::TimePoint DateTimeTicks::FromTicks(int64_t ticks, std::chrono::seconds utcOffset) {
  if (ticks < 0) ticks = 0;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  int64_t offset = utcOffset.count();
  constexpr int64_t kMaxSeconds = kMaxTicks / kTicksPerSecond;
  if (offset > kMaxSeconds) offset = kMaxSeconds;
  if (offset < -kMaxSeconds) offset = -kMaxSeconds;
  return TimePoint(Ticks(ticks - kUnixEpochTicks - offset * kTicksPerSecond));
}

std::chrono::seconds DateTimeTicks::LocalOffset(TimePoint utc) {
  std::time_t t = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(utc.time_since_epoch()).count());
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

int64_t DateTimeTicks::ToLocalTicks(TimePoint utc) { return ToTicks(utc, LocalOffset(utc)); }

DateTimeTicks::TimePoint DateTimeTicks::FromLocalTicks(int64_t ticks) {
  // The offset depends on the instant we are looking for: guess with the
  // offset at the wall-clock reading taken as UTC, then correct once (enough
  // for every zone whose offset changes at most once within a day).
  TimePoint guess = FromTicks(ticks, std::chrono::seconds(0));
  TimePoint first = FromTicks(ticks, LocalOffset(guess));
  return FromTicks(ticks, LocalOffset(first));
}

int64_t DateTimeTicks::NowTicks() {
  return ToLocalTicks(std::chrono::floor<Ticks>(std::chrono::system_clock::now()));
}

}  // namespace Template::Scripts::Extensions
