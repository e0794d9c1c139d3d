#pragma once
// Game time. The runtime advances it once per frame (step 2 of the frame):
// deltaTime = min(real step, 1/3 s) * timeScale. Headless runs use a fixed
// real step, so they are reproducible.
#include <chrono>
#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
  static int frameCount() { return frameCount_; }
  // Whether this frame is one of every `n` (0 or less: every frame), for
  // work spread over frames such as sight scans and zone samples.
  static bool IsEveryNthFrame(int n) { return frameCount_ % (n > 0 ? n : 1) == 0; }

  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  // Advances the clocks by one frame whose real duration was `realStep`.
  static void Advance(float realStep);
  // Back to frame 0, time 0, scale 1 (a new runtime; tests).
  static void Reset();

 private:
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float timeScale_ = 1;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline int frameCount_ = 0;
};

// The local date and time the game reads. Windowed, the system's local clock;
// headless, a fixed start moment advanced by the unscaled game time, so two
// runs read the same dates.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  // Local wall time expressed as a system_clock time point (no zone shift applied).
  static TimePoint Now();
  static void UseFixedStart(TimePoint start);
  static void UseSystemClock();
  static bool IsFixed();
  // 2026-01-01 12:00:00, the headless start.
  static TimePoint DefaultFixedStart();
};

}  // namespace engine
