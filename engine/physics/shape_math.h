#pragma once
// Exact tests between posed primitives. The broadphase only says which boxes
// of space overlap; whether a zone really holds a body, or a sphere really
// touches a wall, is decided here with closed-form maths, so the answers do
// not depend on Bullet's collision margins.
//
// Spheres and capsules are both "a segment with a radius" (a sphere's segment
// has zero length), which keeps the case table small.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collision_types.h"

namespace engine::physics {

struct WorldShape {
  ShapeType type = ShapeType::Sphere;
  glm::vec3 center{0.0f};  ///< [m] world centre of the primitive
  glm::mat3 axes{1.0f};    ///< world rotation; columns are the box's local axes
  glm::vec3 half{0.0f};    ///< [m] box half extents
  glm::vec3 a{0.0f};       ///< [m] sphere/capsule segment ends (equal for a sphere)
  glm::vec3 b{0.0f};
  float radius = 0.0f;  ///< [m] sphere/capsule
  float halfSegment = 0.0f;
  int direction = 1;  ///< capsule axis in local space
  glm::vec3 aabbMin{0.0f};
  glm::vec3 aabbMax{0.0f};
};

// Applies the owner's pose and scale to a local shape (see ShapeDef).
WorldShape MakeWorldShape(const ShapeDef& def, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale);
WorldShape MakeSphere(const glm::vec3& center, float radius);
WorldShape MakeBox(const glm::vec3& center, const glm::vec3& halfExtents,
                   const glm::quat& rotation);

// True when the two solids share a point (touching counts).
bool ShapesOverlap(const WorldShape& s, const WorldShape& t);

// First entry of a ray into the shape, within [0, maxDistance]. A ray that
// starts inside a shape does not hit it: a unit standing in a wall still sees
// past that wall. `direction` must be unit length.
bool RayShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float& distance, glm::vec3& normal);

// Squared distances used by the tests above (exposed for the mover and tests).
float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                               const glm::vec3& q1);
float PointSegmentDistanceSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
float PointBoxDistanceSq(const glm::vec3& p, const WorldShape& box);
float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const WorldShape& box);

}  // namespace engine::physics
