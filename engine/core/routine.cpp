/*
 * Runs coroutines as game routines, each tracked by one RoutineState that the scheduler owns.
 * Start takes over the coroutine frame and resumes it at once; a wait then records on the state
 * what it waits for, and ResumeDue tests that once per frame and resumes the innermost coroutine.
 * Nested routines share the state of the outer one, with current marking which of them to resume.
 * Frames are destroyed only while suspended, so a stop that arrives during execution is just noted
 * and carried out by Resume.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  RoutineState* s = p.state;
  // When a nested routine throws, control goes back to Resume instead of the awaiting parent, and
  // Resume then destroys the whole chain from the root.
  if (s && s->finished) return std::noop_coroutine();  // failed inside: unwind no further
  if (p.continuation) {
    if (s) s->current = Handle::from_address(p.continuation.address());
    return p.continuation;
  }
  if (s) s->finished = true;
  // The noop handle returns control to Resume. The frame stays suspended at its end until Resume
  // destroys it.
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = std::string(typeid(e).name()) + ": " + e.what();
  } catch (...) {
  }
  LogError("ROUTINE: routine stopped by an exception: " + what);
  if (state) state->finished = true;
}

// The child takes the parent's state so that its waits register with the same scheduler entry.
// Returning its handle transfers control directly, without stacking a resume call inside the
// parent's.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->current = h_;
  return h_;
}

namespace {
RoutineState* StateOf(Routine::Handle h) { return h.promise().state; }

void Register(Routine::Handle h, WaitKind kind) {
  RoutineState* s = StateOf(h);
  if (!s) return;
  s->current = h;
  s->wait = kind;
  s->registeredFrame = Time::frameCount();
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Register(h, WaitKind::Frame); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Register(h, WaitKind::Scaled);
  if (auto* s = StateOf(h)) s->until = Time::timeAsDouble() + seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  Register(h, WaitKind::Realtime);
  if (auto* s = StateOf(h)) s->until = Time::unscaledTimeAsDouble() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  Register(h, WaitKind::Until);
  // The state keeps its own copy for ResumeDue to poll; Resume drops it before the routine
  // continues.
  if (auto* s = StateOf(h)) s->predicate = predicate;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  Register(h, WaitKind::While);
  if (auto* s = StateOf(h)) s->predicate = predicate;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->owner = owner;
  state->root = routine.Release();
  state->current = state->root;
  state->root.promise().state = state.get();
  RoutineState& s = *state;
  const RoutineHandle handle{s.id};
  states_.push_back(std::move(state));
  // This count must match the owner's unfinished states, because StopAll returns early when it is
  // zero.
  if (owner) ++owner->routineCount_;
  Resume(s);  // may finish and free `s`
  return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  // While this is set, Stop and StopAll only request the end, since destroying an executing frame
  // is undefined behaviour.
  s.running = true;
  s.current.resume();
  s.running = false;
  if (s.stopRequested) s.finished = true;
  if (s.finished) {
    if (s.root) {
      // Nested Routine objects live inside the frames that await them, so destroying the root
      // frees the inner frames too.
      s.root.destroy();
      s.root = nullptr;
      s.current = nullptr;
    }
    if (s.owner) {
      --s.owner->routineCount_;
      s.owner = nullptr;
    }
    // Compacting during ResumeDue would shift entries under its index and could free the state it
    // is holding.
    if (!iterating_) Compact();
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& s : states_) {
    if (s && s->id == handle.id && !s->finished) {
      if (s->running) {
        s->stopRequested = true;  // it is on the stack: end it when it next suspends
        return;
      }
      s->finished = true;
      if (s->root) s->root.destroy();
      s->root = s->current = nullptr;
      if (s->owner) --s->owner->routineCount_;
      s->owner = nullptr;
      if (!iterating_) Compact();
      return;
    }
  }
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  bool removed = false;
  for (auto& s : states_) {
    if (!s || s->owner != owner || s->finished) continue;
    if (s->running) {
      s->stopRequested = true;
      continue;
    }
    s->finished = true;
    if (s->root) s->root.destroy();
    s->root = s->current = nullptr;
    --owner->routineCount_;
    s->owner = nullptr;
    removed = true;
  }
  if (removed && !iterating_) Compact();
}

// A routine that stops itself reports false at once, even though its code runs on to the next
// suspension.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (auto& s : states_)
    if (s && s->id == handle.id) return !s->finished && !s->stopRequested;
  return false;
}

void RoutineScheduler::ResumeDue() {
  ++iterating_;
  const int frame = Time::frameCount();
  // Index loop: routines started while resuming join the end and are skipped
  // this frame by the registered-frame rule.
  for (size_t i = 0; i < states_.size(); ++i) {
    RoutineState* s = states_[i].get();
    // A wait registered in frame 10 is first tested in frame 11, even if its time is already up.
    if (!s || s->finished || s->running || s->registeredFrame >= frame) continue;
    bool due = false;
    switch (s->wait) {
      case WaitKind::None: break;
      case WaitKind::Frame: due = true; break;
      case WaitKind::Scaled: due = Time::timeAsDouble() >= s->until; break;
      case WaitKind::Realtime: due = Time::unscaledTimeAsDouble() >= s->until; break;
      case WaitKind::Until: due = !s->predicate || s->predicate(); break;
      case WaitKind::While: due = !s->predicate || !s->predicate(); break;
    }
    // The predicate may itself have stopped this routine, so finished is tested again; the state
    // still exists because compaction is held back during the loop.
    if (due && !s->finished) Resume(*s);
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) {
    // A finished state that is still running is kept, because Resume reads it after the coroutine
    // returns.
    return !s || (s->finished && !s->running);
  });
}

void RoutineScheduler::Clear() {
  for (auto& s : states_) {
    if (s && s->root && !s->running) s->root.destroy();
    if (s && s->owner) s->owner->routineCount_ = 0;
  }
  states_.clear();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [](auto& s) {
    return s && !s->finished;
  }));
}

}  // namespace engine
