/*
 * Turns each transform shortcut into a record in the tween world. A shortcut picks the kind or
 * path channel and its log name, a small helper per family has MakeTransformTween create the
 * record, and the helper then fills in the fields that family needs. The transform itself is not
 * moved here, and no start pose is read. On failure the helpers skip the filling and return a null
 * handle, so callers can go on chaining setters.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/tween/tween_world.h"

namespace engine {

using tween_detail::Kind;
using tween_detail::PathChannel;
using tween_detail::Record;
using tween_detail::World;

namespace {

// A tween of `t`'s pose with `t` as its target; a null handle (and a line
// saying which call) without a transform.
Record* MakeTransformTween(const char* name, Kind kind, Transform* t, Vec3 to, float duration,
                           Tween& out) {
  // Cleared first, so both early returns below leave the caller with a null handle.
  out = Tween();
  if (!t) {
    LogWarning(std::string("TWEEN: ") + name + " needs a transform");
    return nullptr;
  }
  tween_detail::Id id = World::Get().Create(kind, t, duration);
  // Generation 0 is never handed out, so here it means that no tween was created.
  if (id.generation == 0) return nullptr;
  // The record belongs to the world. The helpers use the returned pointer at once, before another
  // tween is made, and none of them keeps it.
  Record& r = World::Get().At(id.index);
  r.transform.Reset(t);
  r.to = Vec4(to, 0);
  out = Tween(id);
  return &r;
}

// `axis` is -1 for a move on all axes, or 0 to 2 for x, y or z alone. A single-axis end value is
// always stored in the record's first component: TweenMoveY to 5 arrives as (0, 5, 0) with axis 1
// and is stored as (5, 0, 0, 0).
Tween Move(const char* name, Kind kind, Transform* t, Vec3 to, float duration, int axis) {
  Tween out;
  if (Record* r = MakeTransformTween(name, kind, t, to, duration, out)) {
    r->axis = axis;
    if (axis >= 0) r->to = Vec4(to[axis], 0, 0, 0);
  }
  return out;
}

Tween Jump(const char* name, Kind kind, Transform* t, Vec3 to, float jumpPower, int jumps,
           float duration) {
  Tween out;
  if (Record* r = MakeTransformTween(name, kind, t, to, duration, out)) {
    // An infinite or NaN height would spoil every position computed from it, so it becomes 0, a
    // hop without height.
    r->jumpPower = std::isfinite(jumpPower) ? jumpPower : 0;
    // A count of 0 or less becomes one jump.
    r->jumps = std::max(1, jumps);
  }
  return out;
}

// The angles are stored as given, in degrees and without wrapping; only the mode says how they are
// to be read.
Tween Rotate(const char* name, Kind kind, Transform* t, Vec3 angles, float duration,
             RotateMode mode) {
  Tween out;
  if (Record* r = MakeTransformTween(name, kind, t, angles, duration, out)) r->rotateMode = mode;
  return out;
}

// A punch has no end value of its own, hence the zero vector: its motion comes from the path
// BuildPunch puts in the record. The channel says which part of the local pose that path drives.
Tween Punch(const char* name, PathChannel channel, Transform* t, Vec3 punch, float duration,
            int vibrato, float elasticity) {
  Tween out;
  if (Record* r = MakeTransformTween(name, Kind::Path, t, Vec3(0), duration, out)) {
    r->channel = channel;
    // Passes the duration as the record holds it, not the argument, so that the path is built for
    // the time the tween will really run.
    tween_detail::BuildPunch(*r, punch, r->duration, vibrato, elasticity);
  }
  return out;
}

// Set up like Punch, with a zero end value and a channel, but BuildShake makes the path. Here too
// the length is taken from the record.
Tween Shake(const char* name, PathChannel channel, Transform* t, float duration, Vec3 strength,
            int vibrato, float randomness, bool fadeOut) {
  Tween out;
  if (Record* r = MakeTransformTween(name, Kind::Path, t, Vec3(0), duration, out)) {
    r->channel = channel;
    tween_detail::BuildShake(*r, strength, r->duration, vibrato, randomness, fadeOut);
  }
  return out;
}

}  // namespace

// Axis -1 keeps the whole vector as the end value.
Tween TweenMove(Transform* t, Vec3 to, float d) {
  return Move("TweenMove", Kind::Move, t, to, d, -1);
}
// The two zeros are fillers: Move keeps only the component that `axis` names, so y and z are not
// pulled to 0.
Tween TweenMoveX(Transform* t, float to, float d) {
  return Move("TweenMoveX", Kind::Move, t, Vec3(to, 0, 0), d, 0);
}
Tween TweenMoveY(Transform* t, float to, float d) {
  return Move("TweenMoveY", Kind::Move, t, Vec3(0, to, 0), d, 1);
}
Tween TweenMoveZ(Transform* t, float to, float d) {
  return Move("TweenMoveZ", Kind::Move, t, Vec3(0, 0, to), d, 2);
}
Tween TweenLocalMove(Transform* t, Vec3 to, float d) {
  return Move("TweenLocalMove", Kind::LocalMove, t, to, d, -1);
}
Tween TweenLocalMoveX(Transform* t, float to, float d) {
  return Move("TweenLocalMoveX", Kind::LocalMove, t, Vec3(to, 0, 0), d, 0);
}
Tween TweenLocalMoveY(Transform* t, float to, float d) {
  return Move("TweenLocalMoveY", Kind::LocalMove, t, Vec3(0, to, 0), d, 1);
}
Tween TweenLocalMoveZ(Transform* t, float to, float d) {
  return Move("TweenLocalMoveZ", Kind::LocalMove, t, Vec3(0, 0, to), d, 2);
}

Tween TweenJump(Transform* t, Vec3 to, float jumpPower, int jumps, float d) {
  return Jump("TweenJump", Kind::Jump, t, to, jumpPower, jumps, d);
}
Tween TweenLocalJump(Transform* t, Vec3 to, float jumpPower, int jumps, float d) {
  return Jump("TweenLocalJump", Kind::LocalJump, t, to, jumpPower, jumps, d);
}

Tween TweenRotate(Transform* t, Vec3 angles, float d, RotateMode mode) {
  return Rotate("TweenRotate", Kind::Rotate, t, angles, d, mode);
}
Tween TweenLocalRotate(Transform* t, Vec3 angles, float d, RotateMode mode) {
  return Rotate("TweenLocalRotate", Kind::LocalRotate, t, angles, d, mode);
}
// Stores the point itself rather than a direction or rotation, and `up` as given, without
// normalising it.
Tween TweenLookAt(Transform* t, Vec3 worldPoint, float d, Vec3 up) {
  Tween out;
  if (Record* r = MakeTransformTween("TweenLookAt", Kind::LookAt, t, worldPoint, d, out))
    r->up = up;
  return out;
}

Tween TweenScale(Transform* t, Vec3 to, float d) {
  Tween out;
  // Scale needs no further fields, so the returned record is ignored; `out` already holds the
  // handle, or stays null on failure.
  MakeTransformTween("TweenScale", Kind::Scale, t, to, d, out);
  return out;
}
Tween TweenScale(Transform* t, float to, float d) { return TweenScale(t, Vec3(to), d); }

// The three punches differ only in their channel and in the name used for the warning.
Tween TweenPunchPosition(Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  return Punch("TweenPunchPosition", PathChannel::LocalPosition, t, punch, d, vibrato, elasticity);
}
Tween TweenPunchRotation(Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  return Punch("TweenPunchRotation", PathChannel::LocalEuler, t, punch, d, vibrato, elasticity);
}
Tween TweenPunchScale(Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  return Punch("TweenPunchScale", PathChannel::LocalScale, t, punch, d, vibrato, elasticity);
}

Tween TweenShakePosition(Transform* t, float d, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  return Shake("TweenShakePosition", PathChannel::LocalPosition, t, d, strength, vibrato,
               randomness, fadeOut);
}
// The single-number shakes spread the value over all axes, so 2 becomes (2, 2, 2), and call the
// vector form. A change made there reaches both.
Tween TweenShakePosition(Transform* t, float d, float strength, int vibrato, float randomness,
                         bool fadeOut) {
  return TweenShakePosition(t, d, Vec3(strength), vibrato, randomness, fadeOut);
}
// This channel works in local Euler angles, so the strength is in degrees.
Tween TweenShakeRotation(Transform* t, float d, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  return Shake("TweenShakeRotation", PathChannel::LocalEuler, t, d, strength, vibrato, randomness,
               fadeOut);
}
Tween TweenShakeRotation(Transform* t, float d, float strength, int vibrato, float randomness,
                         bool fadeOut) {
  return TweenShakeRotation(t, d, Vec3(strength), vibrato, randomness, fadeOut);
}
Tween TweenShakeScale(Transform* t, float d, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake("TweenShakeScale", PathChannel::LocalScale, t, d, strength, vibrato, randomness,
               fadeOut);
}
Tween TweenShakeScale(Transform* t, float d, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return TweenShakeScale(t, d, Vec3(strength), vibrato, randomness, fadeOut);
}

}  // namespace engine
