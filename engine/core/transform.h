#pragma once
// Transform: the pose of a scene object and its place in the hierarchy.
// Local pose is stored; the world pose is cached and recomputed lazily after
// a change to the object or any ancestor.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// An Object of its own so that Ref<Transform> works; it lives and dies with its
// GameObject.
class Transform final : public Object {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  ~Transform() override;

  GameObject* gameObject() const { return gameObject_; }
  const std::string& name() const;
  Transform* transform() { return this; }

  // [SECTION] local pose
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  // [SECTION] world pose
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * math::Forward(); }
  Vec3 right() const { return rotation() * math::Right(); }
  Vec3 up() const { return rotation() * math::Up(); }
  void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;
  Mat4 localToWorldMatrix() const;

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
  void LookAt(const Transform& target) { LookAt(target.position()); }

  // [SECTION] hierarchy
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose (the default), otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // Child by name or by a path "a/b/c" below this transform.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // Bumped on every change of this transform's world pose (own or inherited).
  uint64_t version() const;

  // Transforms whose world pose (or object's layer) changed since the last
  // TakeMoved or ClearMoved, so that the physics step and queries bring the
  // collision world up to date with only what moved. Nothing clears it by the
  // frame: a move made inside a trigger call waits for the next step. It holds
  // each live transform at most once.
  static void TakeMoved(std::vector<Transform*>& out);
  static void ClearMoved();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  void MarkDirty();
  // Joins the moved list with its pose unchanged: its object's layer changed,
  // which the collision world must hear of just the same.
  void NoteChanged();
  void UpdateWorld() const;
  void RemoveChild(Transform* child);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Vec3 worldPosition_{0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
  mutable bool dirty_ = false;
  bool inMoved_ = false;
  mutable uint64_t version_ = 0;
};

}  // namespace engine
