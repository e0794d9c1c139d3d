#pragma once
// PhysicsSystem, the scene's collision world and its colliders, and Physics,
// the static query face the game calls.
//
// Frame step 3 (a frame hook registered in physics.cpp) runs
// StepScenePhysics(activeScene, Time::deltaTime()):
//   1. every collider's transform is pushed to the world (changed ones only);
//   2. only when the scaled step is above 0: rigid bodies integrate, then the
//      trigger step runs and OnTriggerExit / Enter / Stay(other collider) go
//      to every behaviour of both objects (exits first; zones in creation
//      order). A collider switched off by an earlier call gets no later call.
#include <span>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_world.h"

namespace engine {

class Rigidbody;
class Transform;

class PhysicsSystem : public SceneSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  CollisionWorld& world() { return world_; }

  void SyncTransforms();
  // Pushes only the transforms moved since the last push (queries call it).
  void SyncMoved();
  void Step(float dt);

  // The collider behind a world handle; null when it is gone.
  Collider* ColliderOf(ColliderHandle h) const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class PhysicsBody;
  friend class CharacterController;
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Push(Collider* c, bool force);
  void Dispatch(const TriggerEvent& e);
  bool Live(const TriggerEvent& e) const;

  CollisionWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Rigidbody*> bodyScratch_;
  std::vector<TriggerEvent> events_;
  std::vector<Transform*> moved_;
};

void StepScenePhysics(Scene& scene, float dt);

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Transform* transform() const;
};

// Queries on the active scene. Triggers are ignored unless asked; results come
// in creation order (overlaps) or nearest first (casts).
struct Physics {
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              LayerMask mask = LayerMask::All(),
                                              QueryTriggers triggers = QueryTriggers::Ignore);
  static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results,
                                   LayerMask mask = LayerMask::All(),
                                   QueryTriggers triggers = QueryTriggers::Ignore);
  static bool CheckSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::All(),
                          QueryTriggers triggers = QueryTriggers::Ignore);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation = Quat(1, 0, 0, 0),
                                           LayerMask mask = LayerMask::All(),
                                           QueryTriggers triggers = QueryTriggers::Ignore);
  static bool CheckBox(const Vec3& center, const Vec3& halfExtents,
                       const Quat& orientation = Quat(1, 0, 0, 0),
                       LayerMask mask = LayerMask::All(),
                       QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = INFINITY,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                         QueryTriggers triggers = QueryTriggers::Ignore);
  // Pushes every moved transform to the world now.
  static void SyncTransforms();
  // Which layers meet (zones and character movers), for every scene: the
  // rows of assets/layers.json as the asset database reads them.
  static void SetLayerCollisionMatrix(std::span<const uint32_t> rows);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine
