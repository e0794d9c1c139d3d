#pragma once
// Tweens of a transform's pose. The transform is the tween's target: the tween
// dies with its object, and KillTweens(transform) stops them all.
//
// Moves and jumps without "Local" work in world space; punches and shakes are
// offsets from the local pose they start at, and end back on it.
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

enum class RotateMode {
  Fast,           // the shortest way to the end rotation
  FastBeyond360,  // Euler angles run from the start angles to the given ones, whole turns kept
  WorldAxisAdd,   // adds the given angles about the world axes
  LocalAxisAdd,   // adds the given angles about the transform's own axes
};

Tween TweenMove(Transform* t, Vec3 to, float duration);
Tween TweenMoveX(Transform* t, float to, float duration);
Tween TweenMoveY(Transform* t, float to, float duration);
Tween TweenMoveZ(Transform* t, float to, float duration);
Tween TweenLocalMove(Transform* t, Vec3 to, float duration);
Tween TweenLocalMoveX(Transform* t, float to, float duration);
Tween TweenLocalMoveY(Transform* t, float to, float duration);
Tween TweenLocalMoveZ(Transform* t, float to, float duration);

// Hops to `to` in `jumps` [>=1] arcs of height `jumpPower` above the straight
// line. The tween's ease paces the whole trip (Linear for an even pace).
Tween TweenJump(Transform* t, Vec3 to, float jumpPower, int jumps, float duration);
Tween TweenLocalJump(Transform* t, Vec3 to, float jumpPower, int jumps, float duration);

// `angles` in Euler degrees.
Tween TweenRotate(Transform* t, Vec3 angles, float duration, RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Transform* t, Vec3 angles, float duration,
                       RotateMode mode = RotateMode::Fast);
// Turns to face `worldPoint` (as it lies when the tween starts).
Tween TweenLookAt(Transform* t, Vec3 worldPoint, float duration, Vec3 up = Vec3(0, 1, 0));

// Local scale.
Tween TweenScale(Transform* t, Vec3 to, float duration);
Tween TweenScale(Transform* t, float to, float duration);

// Punches: `punch` is an offset of local position, local Euler degrees or
// local scale. Vibrato [>=0] swings per second, elasticity [0..1].
Tween TweenPunchPosition(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenPunchRotation(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenPunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);

// Shakes: `strength` per axis (a single number: the same on every axis).
Tween TweenShakePosition(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakeRotation(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakeScale(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween TweenShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

}  // namespace engine
