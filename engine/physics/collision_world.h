#pragma once
// CollisionWorld: boxes, spheres and capsules in a Bullet collision world
// (broadphase and sweeps only; nothing here simulates dynamics), trigger
// zones with enter/stay/exit bookkeeping, layer-masked queries and a
// collide-and-slide character mover.
//
// [SECTION] colliders   add/remove/pose on stable handles
// [SECTION] layers      which layers meet (zones and the mover; queries use masks)
// [SECTION] triggers    StepTriggers: the diff of zone occupants since last step
// [SECTION] queries     overlaps, ray and sphere casts
// [SECTION] mover       MoveCharacter
//
// Rules the game relies on:
// - A pose written with SetPose is seen by the very next query and step.
// - A zone sees only bodies (ColliderDef::body != 0) on a layer that meets
//   its own; colliders of the same body never meet.
// - Removing or disabling a collider drops it from every zone silently (no
//   exit); enabling it inside a zone gives a fresh enter on the next step.
// - Queries ignore disabled colliders, and triggers unless asked; results come
//   in creation order (overlaps) or by distance, then creation order (casts).
//
// Single-threaded; queries reuse internal scratch space, so a steady frame
// allocates nothing in them (the vector-returning overlaps excepted).
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collision_types.h"
#include "engine/physics/layer_matrix.h"

namespace engine {

namespace physics {
struct WorldShape;
}

// An upright capsule that walks: the mover ignores rotation, as a walking
// character's collision never tips over.
struct CharacterShape {
  glm::vec3 center{0.0f};       ///< [m] capsule centre relative to the position
  float radius = 0.5f;          ///< [m] [>0]
  float height = 2.0f;          ///< [m] [>=2 radius] tip to tip
  float slopeLimit = 45.0f;     ///< [deg] [0..90] steepest ground that counts as floor
  float stepOffset = 0.3f;      ///< [m] [>=0] tallest ledge walked over without climbing
  float contactOffset = 0.01f;  ///< [m] [>0] gap kept from surfaces so sweeps start clear
  int layer = 0;                ///< [0..31] decides what it collides with (layer matrix)
  uint32_t body = 0;            ///< its own body: its own colliders are passed through
};

enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

struct MoveResult {
  glm::vec3 position{0.0f};
  uint8_t flags = kCollidedNone;  ///< CollisionFlags met on the way
  bool grounded = false;          ///< standing on walkable ground at the end
};

class CollisionWorld {
 public:
  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  // [SECTION] colliders
  // Returns null (and logs one error line naming the field) for a def that
  // cannot be posed: a non-finite number or a layer outside 0..31.
  ColliderHandle Add(const ColliderDef& def);
  // False for a null or stale handle.
  bool Remove(ColliderHandle h);
  bool IsValid(ColliderHandle h) const;
  size_t Count() const { return liveCount_; }

  bool SetPose(ColliderHandle h, const glm::vec3& position, const glm::quat& rotation);
  bool SetPose(ColliderHandle h, const glm::vec3& position, const glm::quat& rotation,
               const glm::vec3& scale);
  bool SetShape(ColliderHandle h, const ShapeDef& shape);
  bool SetEnabled(ColliderHandle h, bool enabled);
  bool SetTrigger(ColliderHandle h, bool isTrigger);
  bool SetLayer(ColliderHandle h, int layer);
  bool SetBody(ColliderHandle h, uint32_t body);

  // Null for an invalid handle. The def reflects every setter above.
  const ColliderDef* Get(ColliderHandle h) const;
  uint64_t UserId(ColliderHandle h) const;
  // World-space primitive after pose and scale; null for an invalid handle.
  const physics::WorldShape* Shape(ColliderHandle h) const;
  // [m] world bounds; false for an invalid handle.
  bool Bounds(ColliderHandle h, glm::vec3& min, glm::vec3& max) const;
  // How many times a collider's broadphase bounds were written: only poses
  // that changed write them.
  uint64_t BoundsUpdates() const;

  // [SECTION] layers
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const { return matrix_.Collides(a, b); }
  void SetLayerMatrix(const LayerMatrix& matrix);
  const LayerMatrix& GetLayerMatrix() const { return matrix_; }

  // [SECTION] triggers
  // Diffs every zone's occupants against the last step. Events come exits
  // first (so a body teleported between zones leaves one before it enters the
  // next), then enters, then stays; each group ordered by the zone's creation,
  // then the occupant's. The vector lives until the next call.
  const std::vector<TriggerEvent>& StepTriggers();
  // Pairs currently inside zones, as of the last step.
  size_t OccupantPairCount() const;

  // [SECTION] queries
  std::vector<ColliderHandle> OverlapSphere(const glm::vec3& center, float radius,
                                            LayerBits mask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Fills `out` with the first hits in creation order; returns how many were
  // stored (never more than out.size()). Allocates nothing.
  int OverlapSphere(const glm::vec3& center, float radius, std::span<ColliderHandle> out,
                    LayerBits mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) const;
  bool CheckSphere(const glm::vec3& center, float radius, LayerBits mask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Ignore) const;

  std::vector<ColliderHandle> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                         const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                         LayerBits mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
  int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                 std::span<ColliderHandle> out, LayerBits mask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore) const;
  bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                const glm::quat& rotation = glm::quat(1, 0, 0, 0), LayerBits mask = kAllLayers,
                QueryTriggers triggers = QueryTriggers::Ignore) const;

  // First hit along the ray. A collider the ray starts inside is not hit.
  // maxDistance is clamped to kMaxCastDistance (infinity is fine).
  // `ignoreBody` (non-zero) passes through that body's own colliders.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, CastHit& hit,
               LayerBits mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore,
               uint32_t ignoreBody = 0) const;
  // First collider a moving sphere meets. A collider the sphere already
  // overlaps at the start is not hit; point is the contact on its surface.
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                  float maxDistance, CastHit& hit, LayerBits mask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore) const;

  static constexpr float kMaxCastDistance = 1.0e5f;  ///< [m]

  // [SECTION] mover
  // Moves an upright capsule at `position` by `motion`, sliding along solid
  // colliders whose layer meets shape.layer, climbing ledges up to
  // stepOffset, and pushing out of anything it starts inside. Triggers and
  // its own body are passed through. The world is not changed: the caller
  // writes the result back (its own collider included).
  MoveResult MoveCharacter(const CharacterShape& shape, const glm::vec3& position,
                           const glm::vec3& motion) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  LayerMatrix matrix_;
  size_t liveCount_ = 0;
};

}  // namespace engine
