#pragma once
// Pose and hierarchy helpers on scene transforms, and the smooth look-at.
//
// Every function takes the transform by pointer and does nothing (or returns
// a zero value) for null, so a borrowed Ref that died this frame can be passed
// straight through without a check at each call site.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "framework/utils/list_extensions.h"

namespace Template::Scripts::Extensions {

class TransformExtensions {
 public:
  // [SECTION] distance and direction (world space)
  static float GetDistanceTo(const engine::Transform* from, const engine::Vec3& to);
  static float GetDistanceTo(const engine::Transform* from, const engine::Transform* to);
  // Unit vector toward the point; zero when the two (nearly) coincide.
  static engine::Vec3 GetDirectionTo(const engine::Transform* from, const engine::Vec3& to);
  static engine::Vec3 GetDirectionTo(const engine::Transform* from, const engine::Transform* to);
  static engine::Vec3 down(const engine::Transform* t);
  static engine::Vec3 left(const engine::Transform* t);
  static engine::Vec3 backward(const engine::Transform* t);

  // [SECTION] hierarchy
  // Re-parents each object under `parent`, keeping its world pose. Nulls are
  // skipped, and so is anything that would make a cycle (the engine refuses it).
  static void AddChildren(engine::Transform* parent, std::span<engine::GameObject* const> children);
  static void AddChildren(engine::Transform* parent, std::span<engine::Transform* const> children);
  // Moves the children to the world origin; with `recursive`, their children too.
  static void ResetChildPositions(engine::Transform* t, bool recursive = false);
  // Puts the children (not `t` itself) on the named layer. An unknown name
  // changes nothing, logs one error line and returns false.
  static bool SetChildLayers(engine::Transform* t, std::string_view layerName,
                             bool recursive = false);

  // [SECTION] one component at a time
  // Add to the world position.
  static void AddX(engine::Transform* t, float x);
  static void AddY(engine::Transform* t, float y);
  static void AddZ(engine::Transform* t, float z);
  static void SetPositionX(engine::Transform* t, float x);
  static void SetPositionY(engine::Transform* t, float y);
  static void SetPositionZ(engine::Transform* t, float z);
  static void SetLocalPositionX(engine::Transform* t, float x);
  static void SetLocalPositionY(engine::Transform* t, float y);
  static void SetLocalPositionZ(engine::Transform* t, float z);
  // Local scale.
  static void SetScaleX(engine::Transform* t, float x);
  static void SetScaleY(engine::Transform* t, float y);
  static void SetScaleZ(engine::Transform* t, float z);
  // World Euler angles, degrees; the other two keep their current reading.
  static void SetEulerAnglesX(engine::Transform* t, float x);
  static void SetEulerAnglesY(engine::Transform* t, float y);
  static void SetEulerAnglesZ(engine::Transform* t, float z);

  // [SECTION] resets: world position zero, world rotation identity, local scale one
  static void ResetPos(engine::Transform* t);
  static void ResetRot(engine::Transform* t);
  static void ResetScale(engine::Transform* t);
  static void Reset(engine::Transform* t);
  static void ResetPosRot(engine::Transform* t);
};

class LookAtMyTarget {
 public:
  // Turns `t` part of the way (factor 0..1, spherical) toward facing the
  // target. A target on top of `t` has no direction and leaves it alone.
  static void LookAtThis(engine::Transform* t, const engine::Vec3& target, float factor);
  static void LookAtThis(engine::Transform* t, const engine::Transform* target, float factor);
};

// Scene objects (anything with transform(): game objects, components,
// transforms) ordered by distance from `from`, equal distances in their old
// order. Nulls sort last.
template <typename T>
std::vector<T*> SortByDistance(const std::vector<T*>& objects, const engine::Vec3& from) {
  return ListExtensions::SortByDistance(objects, from, [](T* o) {
    return o ? engine::Vec3(o->transform()->position()) : engine::Vec3(INFINITY);
  });
}

}  // namespace Template::Scripts::Extensions
