#pragma once
// WaitSystem: runs a callback after some seconds of game time, or after one
// frame, on a scene-wide behaviour, so the caller needs no routine of its own.
// The routine belongs to the WaitSystem: it runs to its end even when the
// caller is destroyed, and stops only with the WaitSystem's scene.
//
//   _wait->WaitRoutine(2.0f, WaitCallback::Bind(this, [](Ref<FinishLevelHandler> self) {
//     if (self) self->ShowWin();
//   }));
//
// A callback is bound to an object and receives a Ref to it, never a raw
// pointer: a callback whose object died in the meantime still runs (it sees a
// null Ref), and cannot touch freed memory. A callback bound to no object is
// skipped. A failure inside a callback is logged; the WaitSystem goes on.
#include <concepts>
#include <functional>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Template::Scripts::Wait {

class WaitCallback {
 public:
  WaitCallback() = default;  // bound to nothing: skipped

  // `fn` is called as fn(engine::Ref<T>). A null target binds nothing.
  template <typename T, typename F>
  requires std::derived_from<T, engine::Object> && std::invocable<F&, engine::Ref<T>>
  static WaitCallback Bind(T* target, F fn) {
    WaitCallback cb;
    if (!target) return cb;
    cb.target_.Reset(target);
    cb.call_ = [ref = engine::Ref<T>(target), fn = std::move(fn)]() mutable { fn(ref); };
    return cb;
  }

  // Bound to an object (even one that has died since) and holding a callable.
  bool IsBound() const { return target_.WasSet() && static_cast<bool>(call_); }
  bool TargetAlive() const { return static_cast<bool>(target_); }
  // Runs it if bound; a failure is logged, never thrown.
  void Invoke() const;

 private:
  engine::Ref<engine::Object> target_;
  std::function<void()> call_;
};

class WaitSystem : public engine::Behaviour {
 public:
  // `seconds` of scaled game time (standing still at time scale 0); a wait of
  // 0 ends on the next frame at the earliest, never at once.
  engine::RoutineHandle WaitRoutine(float seconds, WaitCallback callback);
  // Ends on the next frame, whatever the time scale.
  engine::RoutineHandle WaitFrameRoutine(WaitCallback callback);
  // Cancels a pending wait (its callback is not called).
  void StopWait(engine::RoutineHandle handle) { StopCoroutine(handle); }

  const char* TypeName() const override { return "WaitSystem"; }
};

}  // namespace Template::Scripts::Wait
