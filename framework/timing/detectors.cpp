/*
 * Measures elapsed time as the difference between two tick counts: the local clock now, and a
 * moment read back from the savable store. The daily side leaves it to its caller when to store a
 * new moment. The missing side rewrites its moment at every update, so the gap it sees is the time
 * since the previous update.
 */
#include "framework/timing/detectors.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "framework/savable/savable_api.h"
#include "framework/utils/date_time_ticks.h"

namespace Template::Scripts::Timing {

using Extensions::DateTimeTicks;

namespace {
// 24 h * 3600 s * 10,000,000 ticks per second.
constexpr double kTicksPerDay = 864'000'000'000.0;

// Nearest whole number, halves to even, whatever the rounding mode.
int RoundHalfToEven(float x) {
  const double v = x;
  double r = std::floor(v);
  const double diff = v - r;
  // floor leaves diff in [0, 1), for negatives too: 2.5 stays at 2, 3.5 goes up to 4, and -1.5
  // floors to -2 and stays there.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int>(r);
}
}  // namespace

int64_t LocalTicks(LocalTime now) {
  // The clock already reads local wall time: no zone shift on top.
  return DateTimeTicks::ToTicks(std::chrono::floor<DateTimeTicks::Ticks>(now),
                                std::chrono::seconds(0));
}

LocalTime LocalNow() { return engine::Clock::Now(); }

DailyDetector::DailyDetector(Savable::SavableAPI& savable, uint16_t saveId)
    : _savable(savable), _saveId(saveId) {}

int DailyDetector::GetCurrentDay(LocalTime now) {
  const int64_t nowTicks = LocalTicks(now);
  // An absent moment reads as now and is kept without counting as a change.
  const int64_t stored = _savable.GetLong(_saveId, nowTicks);
  // Elapsed time, not calendar dates: 36 hours give 1.5 and round to 2, while 12 hours give 0.5
  // and round to 0.
  const double days = static_cast<double>(nowTicks - stored) / kTicksPerDay;
  return RoundHalfToEven(static_cast<float>(days));
}

void DailyDetector::SetCurrentDay(LocalTime now) { _savable.SaveLong(_saveId, LocalTicks(now)); }

MissingDetector::MissingDetector(Savable::SavableAPI& savableApi, TimeService& timeService,
                                 uint16_t saveId)
    : _savableApi(savableApi),
      timeService_(&timeService),
      timeServiceAlive_(timeService.Lifetime()),
      _id(saveId) {
  timeService.Register(this);
}

MissingDetector::~MissingDetector() {
  // Once the token has expired the service is gone, and timeService_ must not be dereferenced.
  if (!timeServiceAlive_.expired()) timeService_->UnRegister(this);
}

void MissingDetector::Register(IMissingHandler* handler) {
  if (handler) _list.push_back(handler);
}

void MissingDetector::UnRegister(IMissingHandler* handler) {
  auto it = std::find(_list.begin(), _list.end(), handler);
  if (it != _list.end()) _list.erase(it);
}

void MissingDetector::OnUpdate(float& /*deltaTime*/) {
  const int64_t now = LocalTicks(LocalNow());
  const int64_t stored = _savableApi.GetLong(_id, now);
  const double gap =
      static_cast<double>(now - stored) / static_cast<double>(DateTimeTicks::kTicksPerSecond);
  // A first run reads back now, so the gap is 0. A clock set back gives a negative gap, which
  // isn't reported either.
  if (gap > kMissingThreshold)
    for (size_t i = 0; i < _list.size(); ++i) _list[i]->OnMissing(gap);
  _savableApi.SaveLong(_id, now);
}

}  // namespace Template::Scripts::Timing
