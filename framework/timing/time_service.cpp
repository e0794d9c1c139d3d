/*
 * Runs a list of borrowed updaters once per frame, guarding each call separately so that an
 * exception from one doesn't keep the step from the others.
 */
#include "framework/timing/time_service.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "framework/utils/exception_trace.h"

namespace Template::Scripts::Timing {

void TimeService::Register(IUpdater* updater) {
  if (updater) _list.push_back(updater);
}

void TimeService::UnRegister(IUpdater* updater) {
  auto it = std::find(_list.begin(), _list.end(), updater);
  if (it != _list.end()) _list.erase(it);
}

// The step is this call's own copy: what updaters change in it lasts for one pass.
void TimeService::UpdateFromMono(float deltaTime) {
  for (size_t i = 0; i < _list.size(); ++i) {
    try {
      _list[i]->OnUpdate(deltaTime);
    } catch (...) {
      // typeid on a reference to a polymorphic object gives its concrete class, so the log doesn't
      // just say IUpdater.
      const IUpdater& failed = *_list[i];
      Extensions::LogCaughtException("TIME: updater " +
                                     Extensions::ReadableTypeName(typeid(failed)));
    }
  }
}

void TimeServiceMono::Update() { _timeService.UpdateFromMono(engine::Time::deltaTime()); }

}  // namespace Template::Scripts::Timing

TURF_REGISTER_COMPONENT(Template::Scripts::Timing::TimeServiceMono, "TimeServiceMono",
                        engine::Behaviour) {}
