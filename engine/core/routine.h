#pragma once
// Routines: C++20 coroutines started on a behaviour.
//
//   engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await engine::WaitSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink(light));
//
// Rules (the frame's step 5 resumes them):
// - a started routine runs synchronously up to its first wait;
// - no wait ever completes in the frame it began: a 0 s wait resumes next frame;
// - WaitSeconds counts game time (stands still at time scale 0), WaitRealtime
//   and NextFrame do not;
// - `co_await OtherRoutine()` runs the inner routine to its end first;
// - a routine ends when its behaviour's object is deactivated or destroyed,
//   or on StopCoroutine / StopAllCoroutines; disabling the behaviour does not.
// An exception escaping a routine is logged and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
struct RoutineState;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine from inside another runs it as a nested step.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_;
};

// Names one started routine; test it with IsRunning, stop it with StopCoroutine.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind { None, Frame, Scaled, Realtime, Until, While };

struct RoutineState {
  uint64_t id = 0;
  Routine::Handle root;
  Routine::Handle current;
  Behaviour* owner = nullptr;  // owner stops its routines before it goes away
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::function<bool()> predicate;
  int registeredFrame = 0;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds; otherwise checks it once a frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Owns every started routine and resumes them at step 5 of the frame, in the
// order they were started.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Behaviour* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Behaviour* owner);
  bool IsRunning(RoutineHandle handle) const;
  void ResumeDue();
  void Clear();
  size_t Count() const;

 private:
  void Resume(RoutineState& s);
  void Compact();
  std::vector<std::unique_ptr<RoutineState>> states_;
  uint64_t nextId_ = 1;
  int iterating_ = 0;
};

}  // namespace engine
