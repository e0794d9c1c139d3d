// The tween world: the record pool, the step, sequences and the controls.
//
// [SECTION] pool         records are reused; an ended record keeps its slot
//                        (and its callbacks) until no callback can still be
//                        running, so a callback may end its own tween.
// [SECTION] step         tweens made during the step wait for the next one.
// [SECTION] sequences    children are put at a place on the timeline and set
//                        from the sequence's time; they never step alone.
// [SECTION] handles      the public face, each a cheap guard on the pool.
#include "engine/tween/tween_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace engine::tween_detail {

// [SECTION] pool

World& World::Get() {
  // Built on first use, so code that runs during static initialisation can already reach it.
  static World world;
  return world;
}

namespace {

bool SceneUnloading() {
  Runtime* rt = Runtime::Current();
  return rt && rt->activeScene() && rt->activeScene()->unloading();
}

// Drops the callbacks and accessors along with everything they captured, but keeps two things: the
// generation, so that old handles stay stale when the slot is reused, and the storage of the
// vectors, so that a reused record need not allocate it again.
void ResetRecord(Record& r) {
  uint32_t generation = r.generation;
  std::vector<Vec3> points = std::move(r.points);
  std::vector<float> legEnds = std::move(r.legEnds);
  std::vector<SeqItem> items = std::move(r.items);
  points.clear();
  legEnds.clear();
  items.clear();
  r = Record{};
  r.generation = generation;
  r.points = std::move(points);
  r.legEnds = std::move(legEnds);
  r.items = std::move(items);
}

float SanitizeSeconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

}  // namespace

// Length of all loops together, without the delay. Endless tweens give infinity, even at zero
// duration, so the end test in Advance is never met for them.
double FullDuration(const Record& r) {
  if (r.loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(r.duration) * std::max(1, r.loops);
}

// Turns a position in seconds into a loop number and a share of that loop. With a duration of 2
// and 3 loops, position 5 is loop 2 at share 0.5.
LoopPos LoopAt(const Record& r, double position) {
  const bool yoyo = r.loopType == LoopType::Yoyo;
  const double d = r.duration;
  LoopPos p{0, 1.0f};
  if (d <= 0) {
    p.loop = r.loops > 0 ? r.loops - 1 : 0;
  } else if (position >= FullDuration(r)) {
    // The very end belongs to the last loop at share 1. Dividing would make position 6 of that
    // same tween the start of a fourth loop, and the value would snap back.
    p.loop = std::max(1, r.loops) - 1;
  } else {
    p.loop = static_cast<int64_t>(std::floor(position / d));
    double t = position - static_cast<double>(p.loop) * d;
    p.share = static_cast<float>(std::clamp(t / d, 0.0, 1.0));
  }
  // Odd yoyo loops run backwards: a quarter into loop 1 is share 0.75. A yoyo with two loops
  // therefore ends at share 0, back on its start value.
  if (yoyo && (p.loop & 1)) p.share = 1 - p.share;
  return p;
}

Id World::Create(Kind kind, Object* target, float duration) {
  if (SceneUnloading()) return {};  // its objects are going; a tween made now would outlive them
  uint32_t idx;
  if (!free_.empty()) {
    idx = free_.back();
    free_.pop_back();
  } else {
    idx = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[idx];
  r.alive = true;
  r.kind = kind;
  r.duration = SanitizeSeconds(duration);
  r.target.Reset(target);
  // Tells a tween made without a target from one whose target has since been destroyed; the
  // pointer is null in both cases, but only the second is ended by Step.
  r.hadTarget = target != nullptr;
  active_.push_back(idx);
  ++live_;
  return {idx, r.generation};
}

// A handle is good only while its generation matches the slot's. Kill raises the slot's number, so
// handles to an ended tween find nothing even after the slot is reused.
Record* World::Find(Id id) {
  if (id.generation == 0 || id.index >= records_.size()) return nullptr;
  Record& r = records_[id.index];
  return r.alive && r.generation == id.generation ? &r : nullptr;
}

// Runs one callback and says whether the tween outlived it. The callback may have ended its own
// tween, so callers must stop touching the record on false. While it runs, callbackDepth_ holds
// off Flush, which would destroy the function being executed.
bool World::Invoke(uint32_t index, TweenCallback& fn) {
  Record& r = records_[index];
  const uint32_t generation = r.generation;
  if (!fn) return StillAlive(index, generation);
  ++callbackDepth_;
  ++r.busy;
  // An exception is logged and goes no further; otherwise it would skip the two decrements below
  // and leave Flush blocked for good.
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(std::string("TWEEN: a tween callback threw: ") + e.what());
  } catch (...) {
    LogError("TWEEN: a tween callback threw");
  }
  --r.busy;
  --callbackDepth_;
  return StillAlive(index, generation);
}

bool World::Invoke(uint32_t index, Callback which) {
  Record& r = records_[index];
  if (!(r.callbackMask & (1u << which))) return r.alive;
  return Invoke(index, r.callbacks[which]);
}

void World::Kill(uint32_t index, bool runOnKill) {
  Record& r = records_[index];
  if (!r.alive) return;
  // Marked dead before anything else runs, so that a second Kill from the onKill callback returns
  // at once. The slot itself is freed later by Flush.
  r.alive = false;
  // Generation 0 means no tween, so the counter steps over it when it wraps.
  if (++r.generation == 0) r.generation = 1;
  --live_;
  // Children end with their sequence, and their own onKill callbacks are not run.
  if (r.kind == Kind::Sequence)
    for (SeqItem& item : r.items)
      if (item.child != kNoParent) Kill(item.child, false);
  graveyard_.push_back(index);
  if (runOnKill) Invoke(index, kOnKill);
}

void World::Flush() {
  // Not while Step walks active_ by index, nor while a callback is on the stack. The last test
  // stops a nested call when a destroyed capture gets back here.
  if (stepping_ || callbackDepth_ > 0 || flushing_) return;
  if (graveyard_.empty() && !sequenced_) return;
  flushing_ = true;
  // Resetting a record destroys its callbacks, whose captures may end more
  // tweens; keep going until nothing is left to free.
  while (!graveyard_.empty()) {
    uint32_t idx = graveyard_.back();
    // Taken off the list before the reset, because the reset may end other tweens and push them
    // onto this same list.
    graveyard_.pop_back();
    ResetRecord(records_[idx]);
    free_.push_back(idx);
  }
  // Children leave the list though they are alive, since their sequence moves them from now on.
  // sequenced_ makes this sweep happen even when nothing has died.
  std::erase_if(active_, [this](uint32_t idx) {
    const Record& r = records_[idx];
    return !r.alive || r.parent != kNoParent;
  });
  sequenced_ = false;
  flushing_ = false;
}

void World::Clear() {
  // Goes through the whole pool and not active_, as children may no longer be listed there. No
  // onKill runs.
  for (uint32_t idx = 0; idx < records_.size(); ++idx)
    if (records_[idx].alive) Kill(idx, false);
  Flush();
}

// [SECTION] step

void World::Step(float deltaTime, float unscaledDeltaTime) {
  if (stepping_ || callbackDepth_ > 0) {
    LogWarning("TWEEN: tweens cannot be stepped from inside a tween callback; ignored");
    return;
  }
  stepping_ = true;
  // Nothing is removed from active_ while stepping_ is set, so indices below this count stay valid
  // even when callbacks make or end tweens.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t idx = active_[i];
    Record& r = records_[idx];
    // A tween put in a sequence by a callback during this step is still listed, and must not be
    // moved twice.
    if (!r.alive || r.parent != kNoParent) continue;
    if (r.hadTarget && !r.target) {
      Kill(idx, false);
      continue;
    }
    if (!r.playing) continue;
    Advance(idx, r.realTime ? unscaledDeltaTime : deltaTime);
  }
  // Has to be cleared first, as Flush does nothing while it is set.
  stepping_ = false;
  Flush();
}

// Moves a top-level tween by `dt` and runs its callbacks in a fixed order: update, step complete,
// complete, kill. Any of them may end the tween, so each is followed by a check before the next.
void World::Advance(uint32_t index, double dt) {
  Record& r = records_[index];
  if (!(dt > 0)) return;  // its clock stands still (and NaN never moves it)
  if (!r.delayDone) {
    r.delayElapsed += dt;
    if (r.delayElapsed < r.delay) return;
    // Time left over from the delay goes to the tween. With a delay of 1, 0.9 already waited and a
    // step of 0.3, the tween starts 0.2 seconds in, so its timing does not depend on the frame
    // rate.
    dt = r.delayElapsed - r.delay;
    r.delayDone = true;
  }
  const uint32_t generation = r.generation;
  const double full = FullDuration(r);
  const double prev = r.position;
  double next = prev + dt;
  const bool ends = next >= full;
  if (ends) next = full;

  int64_t crossed = 0;
  if (r.duration > 0) {
    const double d = r.duration;
    int64_t before = static_cast<int64_t>(std::floor(prev / d));
    // At the end the loop count is used directly and not a division that rounding could leave one
    // short. A step from 1.5 to 4.2 with a duration of 2 crosses 2 loops, yet step complete runs
    // once for the whole step.
    int64_t after = ends ? std::max(1, r.loops) : static_cast<int64_t>(std::floor(next / d));
    crossed = after - before;
  } else {
    crossed = ends ? 1 : 0;
  }

  Goto(index, prev, next, true);
  if (!StillAlive(index, generation)) return;
  if (!Invoke(index, kOnUpdate)) return;
  if (crossed > 0 && !Invoke(index, kOnStepComplete)) return;
  if (!ends) return;
  r.complete = true;
  if (!Invoke(index, kOnComplete)) return;
  Kill(index, true);
}

// Jumps to the end, skipping any delay that is left, then ends the tween. `withCallbacks` governs
// what a sequence passes on to its items; the tween's own update, complete and kill callbacks run
// either way.
void World::Complete(uint32_t index, bool withCallbacks) {
  Record& r = records_[index];
  if (!r.alive) return;
  const uint32_t generation = r.generation;
  r.delayDone = true;
  if (r.loops < 0) {
    // An endless tween finishes the loop it is in.
    int64_t loop = r.duration > 0 ? static_cast<int64_t>(std::floor(r.position / r.duration)) : 0;
    // At position 5 with a duration of 2 it is in loop 2, so it gets 3 loops and finishes at 6.
    // Without a finite count the jump below would go to infinity.
    r.loops = static_cast<int>(std::min<int64_t>(loop + 1, std::numeric_limits<int>::max()));
  }
  Goto(index, r.position, FullDuration(r), withCallbacks);
  if (!StillAlive(index, generation)) return;
  r.complete = true;
  if (!Invoke(index, kOnUpdate)) return;
  if (!Invoke(index, kOnComplete)) return;
  Kill(index, true);
}

// Sets the tween to `next`. A plain tween needs only that position, but a sequence also needs
// `prev`, to know which callbacks lie between the two and which loop it is leaving.
void World::Goto(uint32_t index, double prev, double next, bool callbacks) {
  Record& r = records_[index];
  if (r.kind != Kind::Sequence) {
    r.position = next;
    if (r.hadTarget && !r.target) return;  // inside a sequence, a dead target is skipped
    if (!r.started) {
      Startup(r);
      r.started = true;
    }
    Apply(r, LoopAt(r, next));
    return;
  }

  const uint32_t generation = r.generation;
  const bool first = !r.started;
  // Set before any item is touched: from here on Insert and InsertCallback refuse, so the item
  // list cannot change while SeqMove walks it.
  r.started = true;
  r.position = next;
  const LoopPos p = LoopAt(r, prev);
  const LoopPos n = LoopAt(r, next);
  const double d = r.duration;
  // The sequence's ease bends its timeline: an eased share of 0.25 on a 4 second sequence puts the
  // children at second 1.
  auto inner = [&r, d](float share) {
    return static_cast<double>(Evaluate(r.ease, share, r.overshoot, r.period)) * d;
  };
  if (p.loop == n.loop) {
    SeqMove(index, inner(p.share), inner(n.share), callbacks, first);
    return;
  }
  const bool yoyo = r.loopType == LoopType::Yoyo;
  // A step into another loop is made in parts. With a duration of 2 and restarting loops, going
  // from 1.5 to 2.5 plays 1.5 to 2, rewinds 2 to 0 with no callbacks, then plays 0 to 0.5. Loops
  // skipped entirely by a long step are not played.
  const double endOfPrev = (yoyo && (p.loop & 1)) ? 0 : d;
  SeqMove(index, inner(p.share), endOfPrev, callbacks, first);
  if (!StillAlive(index, generation)) return;
  const double startOfNext = (yoyo && (n.loop & 1)) ? d : 0;
  // Adjoining yoyo loops meet at the same point and need no rewind. If a step skips from loop 0 to
  // loop 2, the ends differ and the children are taken back silently.
  if (startOfNext != endOfPrev) SeqMove(index, endOfPrev, startOfNext, false, false);
  if (!StillAlive(index, generation)) return;
  // A restarting loop runs its start-of-timeline callbacks again; a yoyo
  // turning round has just run the ones at the turning point.
  SeqMove(index, startOfNext, inner(n.share), callbacks, !yoyo);
}

// Moves a sequence's timeline from `a` to `b`: children are set in timeline
// order (reverse order going back), callbacks fire as their place is passed.
void World::SeqMove(uint32_t index, double a, double b, bool callbacks, bool inclusiveStart) {
  Record& r = records_[index];
  const uint32_t generation = r.generation;
  if (a == b && !inclusiveStart) return;
  const bool forward = b >= a;
  const size_t n = r.items.size();
  for (size_t k = 0; k < n; ++k) {
    // When several children drive the same property, the last one written wins: the latest one
    // going forward, the earliest one going back.
    SeqItem& item = r.items[forward ? k : n - 1 - k];
    if (item.child == kNoParent) {
      if (!callbacks) continue;
      const double t = item.at;
      // The place started from is left out and the place arrived at is included, so steps that
      // meet at a callback run it once. For a callback at 1, a move from 0.5 to 1 runs it and the
      // next, from 1 to 1.5, does not. `inclusiveStart` lets one at 0 run when a loop begins.
      const bool passed =
          forward ? ((t > a || (inclusiveStart && t == a)) && t <= b) : (t < a && t >= b);
      if (passed && !Invoke(index, item.callback)) return;
      continue;
    }
    Record& c = records_[item.child];
    const double childFull = FullDuration(c);
    const double rel = b - item.at;
    // A child stays unstarted until the timeline gets past its place, so it takes its start value
    // from what earlier children have left. One with no length has nothing to get past and is
    // started on reaching its place.
    if (!c.started && (rel < 0 || (rel == 0 && childFull > 0))) continue;
    const double local = std::clamp(rel, 0.0, childFull);
    // A child already where it should be is not written again; a finished one would otherwise keep
    // overwriting later changes to its property.
    if (c.started && local == c.position) continue;
    ChildGoto(item.child, local, callbacks);
    if (!StillAlive(index, generation)) return;
  }
}

// Does for a child what Advance does for a top-level tween, but never ends it: a looping sequence
// has to be able to move it back. Going back below its full length clears `complete`, so its
// complete callback can run again in the next loop.
void World::ChildGoto(uint32_t index, double local, bool callbacks) {
  Record& c = records_[index];
  const uint32_t generation = c.generation;
  Goto(index, c.position, local, callbacks);
  if (!StillAlive(index, generation)) return;
  if (callbacks && !Invoke(index, kOnUpdate)) return;
  if (local < FullDuration(c)) {
    c.complete = false;
    return;
  }
  if (c.complete) return;
  c.complete = true;
  if (callbacks && !Invoke(index, kOnStepComplete)) return;
  if (callbacks) Invoke(index, kOnComplete);
}

// [SECTION] sequences

namespace {

// A sequence is laid out before it plays; changing it under a running
// timeline would move children it has already set.
bool Editable(const Record& s) {
  if (!s.started) return true;
  LogWarning("TWEEN: a sequence cannot change once it has started; build it before its first step");
  return false;
}

}  // namespace

bool World::Insert(uint32_t seq, double at, Id childId) {
  Record& s = records_[seq];
  if (!Editable(s)) return false;
  Record* c = Find(childId);
  if (!c) {
    LogWarning("TWEEN: only a live tween can be put in a sequence");
    return false;
  }
  // Climbs from this sequence through the ones that hold it. If the child is met on the way,
  // inserting it would close a ring, and Kill and SeqMove would recurse without end.
  for (uint32_t up = seq; up != kNoParent; up = records_[up].parent) {
    if (up == childId.index) {
      LogWarning("TWEEN: a sequence cannot hold itself or a sequence it is in");
      return false;
    }
  }
  if (c->parent != kNoParent) {
    LogWarning("TWEEN: that tween is already in a sequence");
    return false;
  }
  if (c->started || c->delayElapsed > 0) {
    LogWarning("TWEEN: a tween that has started playing cannot be put in a sequence");
    return false;
  }
  // An endless child has infinite length, which would make the sequence's own duration infinite
  // too.
  if (c->loops < 0) {
    LogWarning("TWEEN: an endless tween in a sequence plays once");
    c->loops = 1;
  }
  at = std::max(0.0, at);
  s.lastInsertAt = at;
  // The child's delay becomes part of its place: inserted at 2 with a delay of 0.5, it sits at
  // 2.5. The delay is then cleared, while lastInsertAt keeps the 2, so a joined tween does not
  // inherit it.
  const double place = at + c->delay;
  c->delay = 0;
  c->delayDone = true;
  c->parent = seq;
  sequenced_ = true;
  // Keeps items sorted by place, as SeqMove expects. upper_bound puts a newcomer after items at
  // the same place, so equal places play in the order they were added.
  auto it = std::upper_bound(s.items.begin(), s.items.end(), place,
                             [](double v, const SeqItem& item) { return v < item.at; });
  s.items.insert(it, SeqItem{place, childId.index, {}});
  // Grows to cover all loops of the child and never shrinks: a child at 1 that lasts 2 seconds and
  // loops 3 times needs 7.
  s.duration = static_cast<float>(std::max<double>(s.duration, place + FullDuration(*c)));
  return true;
}

bool World::InsertCallback(uint32_t seq, double at, TweenCallback fn) {
  Record& s = records_[seq];
  if (!Editable(s)) return false;
  at = std::max(0.0, at);
  auto it = std::upper_bound(s.items.begin(), s.items.end(), at,
                             [](double v, const SeqItem& item) { return v < item.at; });
  s.items.insert(it, SeqItem{at, kNoParent, std::move(fn)});
  // Extends the timeline so that a callback past the present end can still be reached.
  // lastInsertAt is left alone, so Join still lines up with the last tween and not with a
  // callback.
  s.duration = static_cast<float>(std::max<double>(s.duration, at));
  return true;
}

// [SECTION] handles

namespace {

// A live top-level tween the caller may control, or null (with a line saying
// why when the tween is driven by a sequence).
Record* Controllable(Id id, const char* what) {
  Record* r = World::Get().Find(id);
  if (r && r->parent != kNoParent) {
    LogWarning(std::string("TWEEN: ") + what +
               ": a tween inside a sequence is driven by it; control the sequence");
    return nullptr;
  }
  return r;
}

Record* Sequenced(Id id) {
  Record* r = World::Get().Find(id);
  return r && r->kind == Kind::Sequence ? r : nullptr;
}

}  // namespace

void SetDelay(Id id, float seconds) {
  if (Record* r = Controllable(id, "SetDelay")) r->delay = SanitizeSeconds(seconds);
}
void SetEase(Id id, Ease ease, float overshootOrAmplitude, float period) {
  if (Record* r = World::Get().Find(id)) {
    // An ease outside the enum's range falls back to the default, and so do non-finite parameters,
    // which would otherwise spread into every value written.
    r->ease = static_cast<int>(ease) >= 0 && ease < Ease::kCount ? ease : kDefaultEase;
    r->overshoot = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : kDefaultOvershoot;
    r->period = std::isfinite(period) ? period : 0;
  }
}
void SetLoops(Id id, int loops, LoopType type) {
  // Children are refused here because their sequence fixed its duration from their loops when they
  // were inserted. For the rest, 0 loops means 1 and any negative number means endless.
  Record* r = Controllable(id, "SetLoops");
  if (!r) return;
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loopType = type;
}
void SetRealTime(Id id, bool realTime) {
  if (Record* r = World::Get().Find(id)) r->realTime = realTime;
}
void SetRelative(Id id, bool relative) {
  Record* r = World::Get().Find(id);
  if (!r) return;
  if (r->started) {
    LogWarning("TWEEN: SetRelative: the tween has already taken its start value");
    return;
  }
  r->relative = relative;
}
void SetTarget(Id id, Object* target) {
  if (Record* r = World::Get().Find(id)) {
    r->target.Reset(target);
    // Clearing the target also clears this, or the next step would take the tween for one whose
    // target had died.
    r->hadTarget = target != nullptr;
  }
}
void SetCallback(Id id, int which, TweenCallback fn) {
  Record* r = World::Get().Find(id);
  if (!r || which < 0 || which >= kCallbackCount) return;
  if (r->busy > 0) {
    // Replacing a std::function while it runs would free the code running it.
    LogWarning("TWEEN: a tween's callbacks cannot be replaced from inside its own callback");
    return;
  }
  // Invoke looks at the mask before the function, so the two must be changed together.
  if (fn)
    r->callbackMask |= static_cast<uint8_t>(1u << which);
  else
    r->callbackMask &= static_cast<uint8_t>(~(1u << which));
  r->callbacks[which] = std::move(fn);
}

}  // namespace engine::tween_detail

namespace engine {

using tween_detail::Kind;
using tween_detail::Record;
using tween_detail::World;

bool Tween::IsActive() const { return World::Get().Find(id_) != nullptr; }

// False for a tween inside a sequence even while the sequence plays, as only top-level tweens
// count here.
bool Tween::IsPlaying() const {
  const Record* r = World::Get().Find(id_);
  return r && r->playing && r->parent == tween_detail::kNoParent;
}

float Tween::Elapsed(bool includeLoops) const {
  const Record* r = World::Get().Find(id_);
  if (!r) return 0;
  if (includeLoops || r->duration <= 0) return static_cast<float>(r->position);
  double within = r->position - std::floor(r->position / r->duration) * r->duration;
  // With a duration of 2, position 5 is 1 second into its loop. At the very end the remainder
  // would be 0, so the full duration is given instead.
  if (r->position >= tween_detail::FullDuration(*r)) within = r->duration;
  return static_cast<float>(within);
}

float Tween::Duration(bool includeLoops) const {
  const Record* r = World::Get().Find(id_);
  if (!r) return 0;
  return includeLoops ? static_cast<float>(tween_detail::FullDuration(*r)) : r->duration;
}

int Tween::CompletedLoops() const {
  const Record* r = World::Get().Find(id_);
  if (!r) return 0;
  // With no duration there is nothing to divide by, so the complete flag decides between all loops
  // and none.
  if (r->duration <= 0) return r->complete ? std::max(1, r->loops) : 0;
  double loops = std::floor(r->position / r->duration);
  if (r->loops >= 0) loops = std::min<double>(loops, r->loops);
  return static_cast<int>(std::min<double>(loops, std::numeric_limits<int>::max()));
}

float Tween::Delay() const {
  const Record* r = World::Get().Find(id_);
  return r ? r->delay : 0;
}

Object* Tween::target() const {
  const Record* r = World::Get().Find(id_);
  return r ? r->target.get() : nullptr;
}

// With `complete` set the tween jumps to its end value and its complete callback runs before
// onKill; without it the value stays where it is and only onKill runs.
void Tween::Kill(bool complete) {
  if (!tween_detail::Controllable(id_, "Kill")) return;
  if (complete)
    World::Get().Complete(id_.index, false);
  else
    World::Get().Kill(id_.index, true);
}

void Tween::Complete(bool withCallbacks) {
  if (tween_detail::Controllable(id_, "Complete")) World::Get().Complete(id_.index, withCallbacks);
}

void Tween::Pause() {
  if (Record* r = tween_detail::Controllable(id_, "Pause")) r->playing = false;
}

void Tween::Play() {
  if (Record* r = tween_detail::Controllable(id_, "Play")) r->playing = true;
}

Sequence NewSequence() { return Sequence(World::Get().Create(Kind::Sequence, nullptr, 0)); }

// Places the tween at the present end of the timeline. After appending A of 2 seconds and then B,
// B starts at 2, and a tween joined next starts at 2 as well.
Sequence Sequence::Append(Tween tween) {
  if (Record* s = tween_detail::Sequenced(id_))
    World::Get().Insert(id_.index, s->duration, tween.id());
  return *this;
}

Sequence Sequence::Join(Tween tween) {
  if (Record* s = tween_detail::Sequenced(id_))
    World::Get().Insert(id_.index, s->lastInsertAt, tween.id());
  return *this;
}

Sequence Sequence::Insert(float at, Tween tween) {
  if (tween_detail::Sequenced(id_))
    World::Get().Insert(id_.index, std::isfinite(at) ? at : 0, tween.id());
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
  Record* s = tween_detail::Sequenced(id_);
  if (s && tween_detail::Editable(*s)) s->duration += tween_detail::SanitizeSeconds(seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
  Record* s = tween_detail::Sequenced(id_);
  if (!s || !tween_detail::Editable(*s)) return *this;
  const float shift = tween_detail::SanitizeSeconds(seconds);
  // Every place moves by the same amount, so the order holds, and lastInsertAt moves along so that
  // a later Join still meets its tween.
  for (auto& item : s->items) item.at += shift;
  s->lastInsertAt += shift;
  s->duration += shift;
  return *this;
}

Sequence Sequence::AppendCallback(TweenCallback fn) {
  if (Record* s = tween_detail::Sequenced(id_))
    World::Get().InsertCallback(id_.index, s->duration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float at, TweenCallback fn) {
  if (tween_detail::Sequenced(id_))
    World::Get().InsertCallback(id_.index, std::isfinite(at) ? at : 0, std::move(fn));
  return *this;
}

namespace {

int EndTweens(const Object* target, bool complete) {
  World& w = World::Get();
  return w.ForEachTopLevel(target, [&w, complete](uint32_t idx) {
    if (complete)
      w.Complete(idx, false);
    else
      w.Kill(idx, true);
    return true;
  });
}

int SetPlaying(const Object* target, bool playing) {
  World& w = World::Get();
  return w.ForEachTopLevel(target, [&w, playing](uint32_t idx) {
    // Reports whether this call changed anything; a tween already in the wanted state gives false.
    const bool changed = w.At(idx).playing != playing;
    w.At(idx).playing = playing;
    return changed;
  });
}

}  // namespace

// Null is turned away here because EndTweens takes a null target to mean all tweens, as
// KillAllTweens uses it; a lost pointer must not end everything.
int KillTweens(const Object* target, bool complete) {
  return target ? EndTweens(target, complete) : 0;
}
int CompleteTweens(const Object* target) { return target ? EndTweens(target, true) : 0; }
int PauseTweens(const Object* target) { return target ? SetPlaying(target, false) : 0; }
int PlayTweens(const Object* target) { return target ? SetPlaying(target, true) : 0; }

bool IsTweening(const Object* target) {
  if (!target) return false;
  bool found = false;
  World::Get().ForEachTopLevel(target, [&found](uint32_t) {
    found = true;
    return false;
  });
  return found;
}

int KillAllTweens(bool complete) { return EndTweens(nullptr, complete); }

int ActiveTweenCount() { return World::Get().LiveCount(); }

void StepTweens(float deltaTime, float unscaledDeltaTime) {
  World::Get().Step(deltaTime, unscaledDeltaTime);
}

namespace {

// Set up during static initialisation, for the sake of the registration alone. Each frame the hook
// passes both clocks on, and Step picks one for each tween by its realTime flag.
[[maybe_unused]] const bool kTweenStepRegistered = RegisterFrameHook(
    FramePhase::Tweens, 0,
    [](Runtime&) { World::Get().Step(Time::deltaTime(), Time::unscaledDeltaTime()); });

// Every tween belongs to the scene whose objects it moves and whose behaviours
// its callbacks capture; none outlives it.
[[maybe_unused]] const bool kTweenUnloadRegistered =
    RegisterFrameHook(FramePhase::SceneUnload, 0, [](Runtime&) { World::Get().Clear(); });

}  // namespace

TURF_STATIC_RESET({ tween_detail::World::Get().Clear(); });

}  // namespace engine
