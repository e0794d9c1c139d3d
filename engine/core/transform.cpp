/*
 * Stores local poses and derives world poses on demand. Local setters call MarkDirty, which flags
 * the subtree and queues it in g_moved; world reads go through UpdateWorld, which recomputes from
 * the nearest clean ancestor down. World setters convert through the parent's world pose and end
 * in the local setters. Hierarchy edits keep parent_ and children_ in step and tell the scene that
 * its walk order is stale. Const readers write the cache and the shared version counter without
 * locking, so concurrent reads need outside synchronisation.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// Shared by all transforms, so no two recomputations get the same number; 0 remains for a
// transform never recomputed.
uint64_t g_transformVersion = 1;
std::vector<Transform*> g_moved;
}  // namespace

Transform::~Transform() {
  // g_moved holds raw pointers, so a queued transform must leave before it is freed.
  if (inMoved_) std::erase(g_moved, this);
}

// Appends to `out` without clearing it. Flags drop together with the list, since inMoved_ must be
// true exactly while a transform is queued.
void Transform::TakeMoved(std::vector<Transform*>& out) {
  for (Transform* t : g_moved) {
    t->inMoved_ = false;
    out.push_back(t);
  }
  g_moved.clear();
}

void Transform::ClearMoved() {
  for (Transform* t : g_moved) t->inMoved_ = false;
  g_moved.clear();
}

const std::string& Transform::name() const { return gameObject_->name(); }

void Transform::MarkDirty() {
  // A dirty transform's descendants are all dirty already (a child is only made
  // clean from a clean parent), so the walk can stop there.
  if (dirty_) return;
  dirty_ = true;
  // It may be queued already: reading the pose clears dirty_ but leaves the transform in the list.
  if (!inMoved_) {
    inMoved_ = true;
    g_moved.push_back(this);
  }
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::NoteChanged() {
  if (inMoved_) return;
  inMoved_ = true;
  g_moved.push_back(this);
}

// The parent is brought up to date first because its cached pose feeds this one. With a parent at
// (10,0,0), scale 2 and no rotation, local (1,0,0) lands at (12,0,0).
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
    worldPosition_ =
        parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
  // Numbered at recomputation, so several moves between two reads cost one new version.
  version_ = g_transformVersion++;
}

uint64_t Transform::version() const {
  UpdateWorld();
  return version_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// World rotation is parent * local, so the parent's inverse goes on the left to recover local.
void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                glm::inverse(parent_->rotation()) * q);
  } else {
    SetLocalPositionAndRotation(p, q);
  }
}

// A zero scale axis yields 0 instead of infinity or NaN: (4,3,5) over (2,0,1) gives (2,0,5).
static Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * (worldScale_ * p);
}

// Undoes TransformPoint in reverse order: translation, rotation, then scale. On a zero scale axis
// the original coordinate is lost and comes back as 0.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  UpdateWorld();
  return SafeDivide(glm::inverse(worldRotation_) * (p - worldPosition_), worldScale_);
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  UpdateWorld();
  return worldRotation_ * (worldScale_ * v);
}

Mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  Mat4 m = glm::mat4_cast(worldRotation_);
  // Scaling the rotation's columns equals rotation * scale, the same order TransformPoint applies.
  m[0] *= worldScale_.x;
  m[1] *= worldScale_.y;
  m[2] *= worldScale_.z;
  m[3] = Vec4(worldPosition_, 1.0f);
  return m;
}

void Transform::Translate(const Vec3& delta, Space space) {
  // Self turns delta by the world rotation but does not scale it, so its length stays in world
  // units.
  if (space == Space::Self)
    SetPosition(position() + rotation() * delta);
  else
    SetPosition(position() + delta);
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat q = math::Euler(e);
  // Multiplying on the right turns about the object's own axes; on the left, as below, about the
  // world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  Vec3 dir = worldPoint - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(math::LookRotation(dir, up));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->RootSiblingIndex();
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    gameObject_->SetRootSiblingIndex(index);
    return;
  }
  auto& v = parent_->children_;
  // The index counts places after removal: in [A,B,C], moving A to 1 gives [B,A,C]. Clamping to
  // the shortened size makes the largest index mean the end.
  v.erase(std::find(v.begin(), v.end(), this));
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
  if (Scene* s = gameObject_->scene()) s->HierarchyChanged();
}

// For a child, the oversized index relies on the clamp in SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Takes the first child with a matching name at each level and never backtracks to a later sibling
// of the same name. An empty path returns this transform, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::RemoveChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  if (Scene* s = gameObject_->scene()) s->HierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  Vec3 wp;
  Quat wr;
  Vec3 ws;
  // The world pose must be read before relinking, while the old parent still defines it.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  // Called while the old links still stand; its counterpart at the end runs once links and local
  // pose are final.
  gameObject_->BeforeParentChange();
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (Scene* s = gameObject_->scene()) s->HierarchyChanged();
  if (worldPositionStays) {
    if (parent_) {
      // Solves for the local pose under the new parent. With a parent at (10,0,0), scale 2 and no
      // rotation, world (12,0,0) becomes local (1,0,0).
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      localScale_ = SafeDivide(ws, parent_->lossyScale());
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  dirty_ = false;  // force the walk: the whole subtree's world pose may change
  MarkDirty();
  gameObject_->AfterParentChange();
}

// SetParent erases the child from children_, which ends the loop. Children leave last to first,
// keeping their world poses.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr);
}

}  // namespace engine
