/*
 * Advances the frame clocks from a clamped real step, and supplies wall time from the system or
 * from a fixed start. In fixed mode wall time follows the unscaled clock, so the time scale does
 * not affect it, but Time::Reset returns it to the start.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <ctime>

namespace engine {

void Time::Advance(float realStep) {
  // A 2 s hitch counts as 1/3 s on both clocks; at scale 0.5 deltaTime is then 1/6 s.
  float step = std::clamp(realStep, 0.0f, kMaxDeltaTime);
  unscaledDeltaTime_ = step;
  deltaTime_ = step * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += step;
  ++frameCount_;
}

void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = 0;
  timeScale_ = 1;
  time_ = unscaledTime_ = 0;
  frameCount_ = 0;
}

namespace {
bool g_fixed = false;
Clock::TimePoint g_fixedStart{};
}  // namespace

Clock::TimePoint Clock::Now() {
  if (g_fixed) {
    auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(Time::unscaledTimeAsDouble()));
    return g_fixedStart + offset;
  }
  // Shift UTC by the local zone's offset, so the time point reads as local wall time.
  auto now = std::chrono::system_clock::now();
  // Whole seconds are enough to look up the zone offset; the sum below keeps the fraction in now.
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return now + std::chrono::seconds(local.tm_gmtoff);
}

void Clock::UseFixedStart(TimePoint start) {
  g_fixed = true;
  g_fixedStart = start;
}

void Clock::UseSystemClock() { g_fixed = false; }
bool Clock::IsFixed() { return g_fixed; }

Clock::TimePoint Clock::DefaultFixedStart() {
  using namespace std::chrono;
  return sys_days{year{2026} / January / 1} + hours{12};
}

}  // namespace engine
