#pragma once
// DailyDetector and MissingDetector: how long it has been since a stored
// moment. Both keep that moment in a savable store's long kind under their
// identifier: local ticks of 100 ns since 1 January of year 1
// (framework/utils/date_time_ticks.h). "Now" is the engine clock's local
// time, so headless runs read reproducible dates.
//
// The detectors borrow the store (and the time service): both must outlive
// them.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/timing/time_service.h"

namespace Template::Scripts::Savable {
class SavableAPI;
}

namespace Template::Scripts::Timing {

// Local wall time as the engine clock gives it (engine::Clock::TimePoint).
using LocalTime = std::chrono::system_clock::time_point;

// Ticks of a local wall time, as the store keeps them.
int64_t LocalTicks(LocalTime now);
LocalTime LocalNow();

class DailyDetector {
 public:
  DailyDetector(Savable::SavableAPI& savable, uint16_t saveId);

  // Whole days from the stored moment to `now`, rounded to the nearest (halves
  // to even); negative when the stored moment lies ahead. With nothing stored
  // it stores `now` (not counted as a change) and returns 0.
  int GetCurrentDay(LocalTime now);
  int GetCurrentDay() { return GetCurrentDay(LocalNow()); }
  // Stores `now` as the new moment (a change).
  void SetCurrentDay(LocalTime now);
  void SetCurrentDay() { SetCurrentDay(LocalNow()); }

 private:
  Savable::SavableAPI& _savable;
  uint16_t _saveId;
};

class IMissingHandler {
 public:
  virtual ~IMissingHandler() = default;
  virtual void OnMissing(double secondMissing) = 0;
};

// Notices time during which the app was not running (or a frame stalled) and
// reports it: every update compares the stored moment with now, reports a gap
// of more than a second to the handlers in order, then stores now.
class MissingDetector : public IUpdater {
 public:
  // Registers itself with `timeService`; unregisters when destroyed.
  MissingDetector(Savable::SavableAPI& savableApi, TimeService& timeService, uint16_t saveId);
  ~MissingDetector() override;
  MissingDetector(const MissingDetector&) = delete;
  MissingDetector& operator=(const MissingDetector&) = delete;

  void Register(IMissingHandler* handler);
  void UnRegister(IMissingHandler* handler);
  void OnUpdate(float& deltaTime) override;

  static constexpr double kMissingThreshold = 1.0;  ///< [s] a gap above this is reported

 private:
  Savable::SavableAPI& _savableApi;
  TimeService* timeService_;
  std::weak_ptr<const void> timeServiceAlive_;
  uint16_t _id;
  std::vector<IMissingHandler*> _list;
};

}  // namespace Template::Scripts::Timing
