#pragma once
// Collider components: a box, sphere or capsule on a scene object, solid or a
// trigger zone, on the object's layer. Each one lives in the scene's
// PhysicsSystem collision world while it is enabled on an active object.
//
// Poses follow the transform (position, rotation, lossy scale) at frame step
// 3; game code that needs a moved collider seen sooner calls
// Physics::SyncTransforms(). Switching a collider off drops it from every
// zone without an exit call; switching it on inside a zone gives a fresh enter.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collision_types.h"

namespace engine {

class PhysicsSystem;

class Collider : public Component {
 public:
  // Designer fields.
  bool isTrigger = false;
  Vec3 center{0.0f};  ///< [m] offset from the object's origin, in its local axes

  ~Collider() override;

  bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool v);
  const Vec3& Center() const { return center; }
  void SetCenter(const Vec3& v);

  // Bounds in world space as of the last sync; zero-size when not in a world.
  void Bounds(Vec3& min, Vec3& max) const;
  // The handle in the scene's collision world (null while not in one).
  ColliderHandle handle() const { return handle_; }

  // The primitive in the collider's local frame.
  virtual ShapeDef MakeShape() const = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Pushes changed designer fields to the world.
  void ShapeChanged();
  template <typename T>
  void Change(T& field, const T& value) {
    field = value;
    ShapeChanged();
  }
  // A collider that is its own body (the character controller) says so.
  virtual uint32_t OwnBody() const { return 0; }
  // Keeps world-upright whatever the transform's rotation.
  bool upright_ = false;

 private:
  friend class PhysicsSystem;
  friend class PhysicsBody;
  friend class CharacterController;
  PhysicsSystem* system_ = nullptr;
  ColliderHandle handle_;
  uint64_t poseVersion_ = ~0ull;
  int layer_ = -1;
  uint32_t body_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  ///< [m] [>=0] full extents
  const Vec3& Size() const { return size; }
  void SetSize(const Vec3& v);
  ShapeDef MakeShape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  ///< [m] [>=0]
  float Radius() const { return radius; }
  void SetRadius(float v);
  ShapeDef MakeShape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  ///< [m] [>=0]
  float height = 2.0f;  ///< [m] [>=0] tip to tip
  int direction = 1;    ///< [0 x, 1 y, 2 z]
  float Radius() const { return radius; }
  void SetRadius(float v);
  float Height() const { return height; }
  void SetHeight(float v);
  int Direction() const { return direction; }
  void SetDirection(int v);
  ShapeDef MakeShape() const override;
};

}  // namespace engine
