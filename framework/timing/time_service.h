#pragma once
// TimeService: fans the frame's time step out to registered updaters, in
// registration order. The step goes by reference, so an updater may change
// what the ones after it receive. TimeServiceMono drives it every frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace Template::Scripts::Timing {

class IUpdater {
 public:
  virtual ~IUpdater() = default;
  virtual void OnUpdate(float& deltaTime) = 0;
};

// Updaters are borrowed: one that goes away unregisters first (the
// detectors here do it in their destructors).
class TimeService {
 public:
  TimeService() = default;
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  // Appends, a second time too.
  void Register(IUpdater* updater);
  // Removes the first occurrence.
  void UnRegister(IUpdater* updater);
  // Each updater in order; the list's length is read anew before each call,
  // so one that registers or unregisters during the pass is safe. A failing
  // updater is logged and the pass goes on.
  void UpdateFromMono(float deltaTime);

  size_t Count() const { return _list.size(); }
  // Expires with the service; lets a registered object tell whether it may
  // still unregister.
  std::weak_ptr<const void> Lifetime() const { return alive_; }

 private:
  std::vector<IUpdater*> _list;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

class TimeServiceMono : public engine::Behaviour {
 public:
  void Register(IUpdater* updater) { _timeService.Register(updater); }
  void UnRegister(IUpdater* updater) { _timeService.UnRegister(updater); }
  TimeService& Service() { return _timeService; }

  const char* TypeName() const override { return "TimeServiceMono"; }

 protected:
  // The frame's scaled step.
  void Update() override;

 private:
  TimeService _timeService;
};

}  // namespace Template::Scripts::Timing
