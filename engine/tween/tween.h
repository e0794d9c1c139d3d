#pragma once
// Tweens: values that run from where they are to where they are told over a
// time, stepped once a frame at step 8 (after animators, before LateUpdate).
//
// [SECTION] handles     Tween and Sequence are weak handles; a finished or
//                       killed tween's handle is inert (every call is a no-op,
//                       IsActive() is false), so keeping one is always safe.
// [SECTION] timing      delay first (once), then the loops. Game time stands
//                       still at time scale 0; SetRealTime() runs on the
//                       unscaled clock. A tween takes its start value when its
//                       delay is over, on the first step that moves its clock.
// [SECTION] targets     a tween may name a target object; KillTweens(target)
//                       ends all of them, and a tween dies (silently, no
//                       callbacks) once its target is destroyed. The target is
//                       the very object given (the transform, for the
//                       transform shortcuts), not its game object.
// [SECTION] order       tweens step in the order they were made, so when two
//                       write the same value the newer one has the last word.
// [SECTION] callbacks   OnUpdate after every step that moved it, OnStepComplete
//                       at the end of each loop, OnComplete when it ran to its
//                       end (or Complete() was called), OnKill whenever it ends.
//                       Callbacks may create, complete and kill tweens, their
//                       own included; tweens made during a step start on the
//                       next one.
//
// Transform shortcuts (move, jump, rotate, scale, punch, shake) are in
// transform_tweens.h; values reached through a getter and a setter (image
// alpha, colours, fill amounts, audio volume and pitch) use TweenFloat & co.
//
// Known limits: a frame that crosses several loops of a sequence fires only
// the callbacks of the loops it starts and ends in; an endless tween inside a
// sequence plays once; an incremental sequence loops like a restarting one.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Sequence;

enum class LoopType {
  Restart,      // each loop starts over from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop carries on from where the last one ended
};

using TweenCallback = std::function<void()>;

namespace tween_detail {
// A slot in the tween pool and the generation it was handed out at; the
// generation changes when the tween ends, so a stale handle matches nothing.
// Generation 0 is never handed out, so a zeroed handle is null.
struct Id {
  uint32_t index = 0;
  uint32_t generation = 0;
};
void SetDelay(Id id, float seconds);
void SetEase(Id id, Ease ease, float overshootOrAmplitude, float period);
void SetLoops(Id id, int loops, LoopType type);
void SetRealTime(Id id, bool realTime);
void SetRelative(Id id, bool relative);
void SetTarget(Id id, Object* target);
void SetCallback(Id id, int which, TweenCallback fn);
}  // namespace tween_detail

// The controls every tween and sequence share; the setters return the handle
// so that they chain: TweenMove(t, to, 1).SetDelay(0.1f).OnComplete(fn).
template <typename Self>
class TweenControls {
 public:
  // [s] [>=0] waited once, before the first loop.
  Self SetDelay(float seconds) { return Do(tween_detail::SetDelay, seconds); }
  Self SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0) {
    return Do(tween_detail::SetEase, ease, overshootOrAmplitude, period);
  }
  // `loops` runs in all (1 plays once), -1 for ever.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Do(tween_detail::SetLoops, loops, type);
  }
  // Real time ignores the time scale (menus, pauses, slow motion).
  Self SetRealTime(bool realTime = true) { return Do(tween_detail::SetRealTime, realTime); }
  // The end value is an offset from the start value.
  Self SetRelative(bool relative = true) { return Do(tween_detail::SetRelative, relative); }
  Self SetTarget(Object* target) { return Do(tween_detail::SetTarget, target); }
  Self OnComplete(TweenCallback fn) { return Do(tween_detail::SetCallback, 0, std::move(fn)); }
  Self OnUpdate(TweenCallback fn) { return Do(tween_detail::SetCallback, 1, std::move(fn)); }
  Self OnKill(TweenCallback fn) { return Do(tween_detail::SetCallback, 2, std::move(fn)); }
  Self OnStepComplete(TweenCallback fn) { return Do(tween_detail::SetCallback, 3, std::move(fn)); }

 protected:
  template <typename F, typename... Args>
  Self Do(F f, Args&&... args) {
    Self& self = static_cast<Self&>(*this);
    f(self.id(), std::forward<Args>(args)...);
    return self;
  }
};

class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;
  explicit Tween(tween_detail::Id id) : id_(id) {}

  // Alive: not yet finished or killed.
  bool IsActive() const;
  // Alive, not paused and not inside a sequence that drives it.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  // [s] time run since the delay ended; with includeLoops false, within the
  // current loop only.
  float Elapsed(bool includeLoops = true) const;
  // [s] one loop, or all loops (infinity for endless tweens); 0 when inert.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  float Delay() const;
  Object* target() const;

  // Ends it now. With `complete`, it first jumps to its end and runs
  // OnComplete, as Complete() does. OnKill runs either way.
  void Kill(bool complete = false);
  // Jumps to the end and finishes (an endless tween: to the end of the loop
  // it is in). `withCallbacks`: a sequence also runs the callbacks it skips.
  void Complete(bool withCallbacks = false);
  void Pause();
  void Play();

  tween_detail::Id id() const { return id_; }
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.id_.index == b.id_.index && a.id_.generation == b.id_.generation;
  }

 private:
  tween_detail::Id id_;
};

// A timeline of tweens and callbacks that plays as one tween. Build it before
// its first step; it refuses changes once it has started. The tweens put in it
// are driven by it (their own delay moves their place on the timeline) and
// die with it.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(tween_detail::Id id) : id_(id) {}

  // At the end of the timeline.
  Sequence Append(Tween tween);
  Sequence Append(Sequence sequence) { return Append(sequence.AsTween()); }
  // At the same place as the last tween appended, joined or inserted.
  Sequence Join(Tween tween);
  Sequence Join(Sequence sequence) { return Join(sequence.AsTween()); }
  // [s] at a given time from the start.
  Sequence Insert(float at, Tween tween);
  Sequence Insert(float at, Sequence sequence) { return Insert(at, sequence.AsTween()); }
  Sequence AppendInterval(float seconds);
  // Moves everything already in it later by `seconds`.
  Sequence PrependInterval(float seconds);
  Sequence AppendCallback(TweenCallback fn);
  Sequence InsertCallback(float at, TweenCallback fn);

  Tween AsTween() const { return Tween(id_); }
  bool IsActive() const { return AsTween().IsActive(); }
  bool IsPlaying() const { return AsTween().IsPlaying(); }
  explicit operator bool() const { return IsActive(); }
  float Elapsed(bool includeLoops = true) const { return AsTween().Elapsed(includeLoops); }
  float Duration(bool includeLoops = true) const { return AsTween().Duration(includeLoops); }
  int CompletedLoops() const { return AsTween().CompletedLoops(); }
  void Kill(bool complete = false) { AsTween().Kill(complete); }
  void Complete(bool withCallbacks = false) { AsTween().Complete(withCallbacks); }
  void Pause() { AsTween().Pause(); }
  void Play() { AsTween().Play(); }

  tween_detail::Id id() const { return id_; }

 private:
  tween_detail::Id id_;
};

// [SECTION] creating tweens
// `target` may be null; when given, the tween dies with it and the setter is
// no longer called once it is gone. Getters are read when the tween starts
// (after its delay), setters on every step.
Tween TweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration);
Tween TweenVec2(Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter,
                Vec2 to, float duration);
Tween TweenVec3(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                Vec3 to, float duration);
Tween TweenColor(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                 Color to, float duration);
// Only the alpha of a colour (a fade); the other channels are read afresh
// every step, so a tint set meanwhile by other code is kept.
Tween TweenAlpha(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                 float to, float duration);
// A kick in the direction of `punch` that swings back and settles where it
// began. `vibrato` [>=0] swings per second; `elasticity` [0..1] how far it
// swings back past the start.
Tween TweenPunch(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                 Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Random jolts within `strength` (per axis) that end where they began.
// `randomness` [0..180] degrees of spread around the way back; `fadeOut`
// shrinks the jolts towards the end.
Tween TweenShake(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                 float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
// An empty timeline (see Sequence).
Sequence NewSequence();

// [SECTION] tweens by target (top-level tweens and sequences only)
// Returns how many were affected.
int KillTweens(const Object* target, bool complete = false);
int CompleteTweens(const Object* target);
int PauseTweens(const Object* target);
int PlayTweens(const Object* target);
bool IsTweening(const Object* target);
int KillAllTweens(bool complete = false);
// Live tweens, those driven by sequences included.
int ActiveTweenCount();

// [SECTION] stepping
// The frame hook calls this at step 8 with Time::deltaTime() and
// Time::unscaledDeltaTime(); benchmarks and tools may call it directly.
void StepTweens(float deltaTime, float unscaledDeltaTime);

}  // namespace engine
