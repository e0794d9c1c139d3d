/*
 * Reads and edits scene transforms for static helpers that accept a null transform. Distance and
 * direction calls take world positions and leave the arithmetic to VectorExtensions. The
 * one-component calls all go through ChangeAxis, which reads a whole vector, changes one entry and
 * writes it back. The child helpers check their arguments once, then hand over to a recursive
 * worker. No state is kept here between calls; results live in the transforms themselves.
 */
#include "framework/utils/transform_extensions.h"

#include <fmt/format.h>

#include "engine/core/layer_mask.h"
#include "engine/platform/log.h"
#include "framework/utils/vector_extensions.h"

namespace Template::Scripts::Extensions {

using engine::Transform;
using engine::Vec3;

namespace {

// A child is moved before its own children are visited. Moving it afterwards would drag the
// grandchildren along and take them off the origin again.
void ResetChildPositionsOf(Transform* t, bool recursive) {
  for (Transform* child : t->children()) {
    child->SetPosition(Vec3(0.0f));
    if (recursive) ResetChildPositionsOf(child, true);
  }
}

// Takes the layer already resolved to an index, so the name is looked up once however deep the
// tree is.
void SetChildLayersOf(Transform* t, int layer, bool recursive) {
  for (Transform* child : t->children()) {
    child->gameObject()->SetLayer(layer);
    if (recursive) SetChildLayersOf(child, layer, true);
  }
}

// One axis of a pose reading, set or added to, written back through its setter.
template <auto Get, auto Set>
void ChangeAxis(Transform* t, int axis, float v, bool add) {
  // The null check for all the AddX, SetPositionX, SetScaleX and SetEulerAnglesX style wrappers
  // below, which pass their pointer on untested.
  if (!t) return;
  Vec3 p = (t->*Get)();
  // With p = (1, 2, 3), axis 1 and v = 5, adding gives (1, 7, 3) and setting gives (1, 5, 3).
  p[axis] = add ? p[axis] + v : v;
  (t->*Set)(p);
}

// Getter and setter are used in pairs and must stay in the same space: reading a local position
// and writing it as a world one would shift the two untouched axes as well. Deducing the type with
// auto also needs each name to have a single overload.
constexpr auto kWorld = &Transform::position;
constexpr auto kSetWorld = &Transform::SetPosition;
constexpr auto kLocal = &Transform::localPosition;
constexpr auto kSetLocal = &Transform::SetLocalPosition;
constexpr auto kScale = &Transform::localScale;
constexpr auto kSetScale = &Transform::SetLocalScale;
constexpr auto kEuler = &Transform::eulerAngles;
constexpr auto kSetEuler = &Transform::SetEulerAngles;

}  // namespace

// A null end gives 0, the same answer as two points that coincide; a caller that must tell them
// apart has to test the pointer.
float TransformExtensions::GetDistanceTo(const Transform* from, const Vec3& to) {
  return from ? VectorExtensions::GetDistanceTo(from->position(), to) : 0.0f;
}

float TransformExtensions::GetDistanceTo(const Transform* from, const Transform* to) {
  return from && to ? VectorExtensions::GetDistanceTo(from->position(), to->position()) : 0.0f;
}

Vec3 TransformExtensions::GetDirectionTo(const Transform* from, const Vec3& to) {
  return from ? VectorExtensions::GetDirectionTo(from->position(), to) : Vec3(0.0f);
}

Vec3 TransformExtensions::GetDirectionTo(const Transform* from, const Transform* to) {
  return from && to ? VectorExtensions::GetDirectionTo(from->position(), to->position())
                    : Vec3(0.0f);
}

Vec3 TransformExtensions::down(const Transform* t) { return t ? -t->up() : Vec3(0.0f); }
Vec3 TransformExtensions::left(const Transform* t) { return t ? -t->right() : Vec3(0.0f); }
Vec3 TransformExtensions::backward(const Transform* t) { return t ? -t->forward() : Vec3(0.0f); }

void TransformExtensions::AddChildren(Transform* parent,
                                      std::span<engine::GameObject* const> children) {
  for (engine::GameObject* g : children)
    if (g) g->transform()->SetParent(parent);
}

void TransformExtensions::AddChildren(Transform* parent, std::span<Transform* const> children) {
  for (Transform* c : children)
    if (c) c->SetParent(parent);
}

void TransformExtensions::ResetChildPositions(Transform* t, bool recursive) {
  if (t) ResetChildPositionsOf(t, recursive);
}

bool TransformExtensions::SetChildLayers(Transform* t, std::string_view layerName, bool recursive) {
  if (!t) return false;
  // The name is resolved before any child is touched, so a failed lookup cannot leave the tree
  // half changed.
  int layer = engine::LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    engine::LogError(fmt::format("UTILS: SetChildLayers on '{}': no layer named '{}'", t->name(),
                                 engine::EscapeForLog(layerName)));
    return false;
  }
  SetChildLayersOf(t, layer, recursive);
  // True means the layer exists, even when there were no children to put on it.
  return true;
}

void TransformExtensions::AddX(Transform* t, float x) {
  ChangeAxis<kWorld, kSetWorld>(t, 0, x, true);
}
void TransformExtensions::AddY(Transform* t, float y) {
  ChangeAxis<kWorld, kSetWorld>(t, 1, y, true);
}
void TransformExtensions::AddZ(Transform* t, float z) {
  ChangeAxis<kWorld, kSetWorld>(t, 2, z, true);
}
void TransformExtensions::SetPositionX(Transform* t, float x) {
  ChangeAxis<kWorld, kSetWorld>(t, 0, x, false);
}
void TransformExtensions::SetPositionY(Transform* t, float y) {
  ChangeAxis<kWorld, kSetWorld>(t, 1, y, false);
}
void TransformExtensions::SetPositionZ(Transform* t, float z) {
  ChangeAxis<kWorld, kSetWorld>(t, 2, z, false);
}
void TransformExtensions::SetLocalPositionX(Transform* t, float x) {
  ChangeAxis<kLocal, kSetLocal>(t, 0, x, false);
}
void TransformExtensions::SetLocalPositionY(Transform* t, float y) {
  ChangeAxis<kLocal, kSetLocal>(t, 1, y, false);
}
void TransformExtensions::SetLocalPositionZ(Transform* t, float z) {
  ChangeAxis<kLocal, kSetLocal>(t, 2, z, false);
}
void TransformExtensions::SetScaleX(Transform* t, float x) {
  ChangeAxis<kScale, kSetScale>(t, 0, x, false);
}
void TransformExtensions::SetScaleY(Transform* t, float y) {
  ChangeAxis<kScale, kSetScale>(t, 1, y, false);
}
void TransformExtensions::SetScaleZ(Transform* t, float z) {
  ChangeAxis<kScale, kSetScale>(t, 2, z, false);
}
void TransformExtensions::SetEulerAnglesX(Transform* t, float x) {
  ChangeAxis<kEuler, kSetEuler>(t, 0, x, false);
}
void TransformExtensions::SetEulerAnglesY(Transform* t, float y) {
  ChangeAxis<kEuler, kSetEuler>(t, 1, y, false);
}
void TransformExtensions::SetEulerAnglesZ(Transform* t, float z) {
  ChangeAxis<kEuler, kSetEuler>(t, 2, z, false);
}

void TransformExtensions::ResetPos(Transform* t) {
  if (t) t->SetPosition(Vec3(0.0f));
}

void TransformExtensions::ResetRot(Transform* t) {
  if (t) t->SetRotation(engine::math::Identity());
}

void TransformExtensions::ResetScale(Transform* t) {
  if (t) t->SetLocalScale(Vec3(1.0f));
}

void TransformExtensions::Reset(Transform* t) {
  if (!t) return;
  // Position and rotation are set in world space but the scale is local, so under a scaled parent
  // the object still appears scaled.
  t->SetPositionAndRotation(Vec3(0.0f), engine::math::Identity());
  t->SetLocalScale(Vec3(1.0f));
}

void TransformExtensions::ResetPosRot(Transform* t) {
  if (t) t->SetPositionAndRotation(Vec3(0.0f), engine::math::Identity());
}

void LookAtMyTarget::LookAtThis(Transform* t, const Vec3& target, float factor) {
  if (!t) return;
  Vec3 dir = target - t->position();
  // Compares the squared length, which needs no square root. It also keeps LookRotation from being
  // given a direction of zero length.
  if (glm::dot(dir, dir) < engine::math::kEpsilon) return;
  // The factor is a share of the angle still left, not of the whole turn: called repeatedly with
  // 0.5, a gap of 90 degrees shrinks to 45, then 22.5.
  t->SetRotation(engine::math::Slerp(t->rotation(), engine::math::LookRotation(dir), factor));
}

void LookAtMyTarget::LookAtThis(Transform* t, const Transform* target, float factor) {
  if (target) LookAtThis(t, target->position(), factor);
}

}  // namespace Template::Scripts::Extensions
