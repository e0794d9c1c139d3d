#pragma once
// Plain values shared by the collision world, its queries and the components
// on top of it. Nothing here pulls in Bullet.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A collider in a CollisionWorld. Generation 0 never names a live slot, so a
// zeroed handle is null; a handle goes stale (and is refused) once its
// collider is removed, even after the slot is reused.
struct ColliderHandle {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const ColliderHandle&, const ColliderHandle&) = default;
};

inline constexpr int kLayerCount = 32;
// One bit per layer, as the game's layer masks are.
using LayerBits = uint32_t;
inline constexpr LayerBits kAllLayers = 0xffffffffu;

// Whether a query sees trigger zones. The game asks for them only rarely.
enum class QueryTriggers : uint8_t { Ignore, Collide };

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// A primitive in its owner's local frame. Sizes are scaled by the owner's
// scale when posed: a box per axis, a sphere by the largest axis, a capsule's
// radius by the larger of the two cross axes and its height by its own axis.
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};  ///< [m] offset from the owner's origin, in its local axes
  glm::vec3 size{1.0f};    ///< [m] [>=0] box: full extents
  float radius = 0.5f;     ///< [m] [>=0] sphere, capsule
  float height = 2.0f;     ///< [m] [>=0] capsule: tip to tip; below 2 r it is a sphere
  int direction = 1;       ///< capsule axis [0 x, 1 y, 2 z]
};

struct ColliderDef {
  ShapeDef shape;
  int layer = 0;           ///< [0..31]
  bool isTrigger = false;  ///< a zone: raises events, blocks nothing
  bool enabled = true;     ///< a disabled collider is invisible to queries and zones
  // Rigid body or character mover the collider belongs to; 0 is none. Only
  // bodies are seen by trigger zones, and colliders of one body never meet.
  uint32_t body = 0;
  uint64_t userId = 0;  ///< the caller's own id, handed back untouched
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

struct CastHit {
  glm::vec3 point{0.0f};   ///< [m] world contact point
  glm::vec3 normal{0.0f};  ///< unit surface normal, facing the caster
  float distance = 0.0f;   ///< [m] along the cast, from its origin
  ColliderHandle collider;
  uint64_t userId = 0;
};

enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

// `trigger` is the zone; `other` the body collider in it. When two trigger
// bodies overlap, the pair is reported once, with the older one as the zone.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderHandle trigger;
  ColliderHandle other;
  uint64_t triggerUserId = 0;
  uint64_t otherUserId = 0;
};

}  // namespace engine
