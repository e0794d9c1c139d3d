/*
 * Starts coroutines that wait for a time or a frame and then invoke a callback, with exceptions
 * from the callback caught and logged.
 */
#include "framework/wait/wait_system.h"

#include "engine/assets/field_codec.h"
#include "framework/utils/exception_trace.h"

namespace Template::Scripts::Wait {

namespace {

// The callback is taken by value so that it lives in the coroutine frame; a reference could dangle
// by the time the wait ends.
engine::Routine AfterSeconds(float seconds, WaitCallback callback) {
  co_await engine::WaitSeconds{seconds};
  callback.Invoke();
}

engine::Routine AfterFrame(WaitCallback callback) {
  co_await engine::NextFrame{};
  callback.Invoke();
}

}  // namespace

void WaitCallback::Invoke() const {
  if (!IsBound()) return;
  try {
    call_();
  } catch (...) {
    Extensions::LogCaughtException("WAIT: delayed call");
  }
}

engine::RoutineHandle WaitSystem::WaitRoutine(float seconds, WaitCallback callback) {
  return StartCoroutine(AfterSeconds(seconds, std::move(callback)));
}

engine::RoutineHandle WaitSystem::WaitFrameRoutine(WaitCallback callback) {
  return StartCoroutine(AfterFrame(std::move(callback)));
}

}  // namespace Template::Scripts::Wait

TURF_REGISTER_COMPONENT(Template::Scripts::Wait::WaitSystem, "WaitSystem", engine::Behaviour) {}
