/*
 * Checks the exact shape functions on their own, with no collision world around them. Two tables
 * pair shapes, or a shape and a ray, with the expected answer, and a loop runs each row and prints
 * its name on failure. Further tests check how an owner's scale changes a shape's sizes, and
 * compare the segment-to-box distance with dense sampling. Many rows sit just inside or just
 * outside contact, so a small error in a formula flips the result.
 */
#include "engine/physics/shape_math.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine::physics {
namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// height includes both round ends: radius 0.5 and height 3 reach 1.5 above the centre. direction
// picks the long axis, 0 for x, 1 for y and 2 for z, before q turns it.
WorldShape Capsule(glm::vec3 c, float radius, float height, int direction = 1,
                   glm::quat q = glm::quat(1, 0, 0, 0)) {
  ShapeDef d;
  d.type = ShapeType::Capsule;
  d.radius = radius;
  d.height = height;
  d.direction = direction;
  return MakeWorldShape(d, c, q, glm::vec3(1));
}

struct OverlapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

TEST(ShapeMath, OverlapTable) {
  const glm::vec3 unit(0.5f);
  // MakeBox takes half extents, and shapes that just touch count as overlapping. The near misses
  // come in pairs: the crossed capsules have radii summing to 0.6, with their axes 0.55 and then
  // 0.65 apart. The capsule along the box edge is 0.4 * sqrt(2) = 0.57 away at 1.4, more than its
  // radius of 0.5, but 0.42 away at 1.3. In the last row the turned box's corner reaches 0.707,
  // just past the other's face at 1.2 - 0.5 = 0.7.
  const OverlapCase cases[] = {
      {"spheres apart", MakeSphere({0, 0, 0}, 1), MakeSphere({2.01f, 0, 0}, 1), false},
      {"spheres touching", MakeSphere({0, 0, 0}, 1), MakeSphere({2, 0, 0}, 1), true},
      {"sphere on box face", MakeSphere({1.4f, 0, 0}, 1), MakeBox({0, 0, 0}, unit, {1, 0, 0, 0}),
       true},
      // Inside the boxes' AABB overlap but off the corner: only the exact test says no.
      {"sphere off box corner", MakeSphere({1.2f, 1.2f, 0}, 0.9f),
       MakeBox({0, 0, 0}, unit, {1, 0, 0, 0}), false},
      {"sphere near rotated box corner", MakeSphere({0.9f, 0, 0.9f}, 0.5f),
       MakeBox({0, 0, 0}, unit, Yaw(45)), false},
      {"sphere touching box corner", MakeSphere({0.9f, 0, 0.9f}, 0.6f),
       MakeBox({0, 0, 0}, unit, Yaw(0)), true},
      {"capsule side on sphere", Capsule({0, 0, 0}, 0.5f, 4), MakeSphere({1.4f, 1.5f, 0}, 1), true},
      {"capsule above sphere", Capsule({0, 0, 0}, 0.5f, 4), MakeSphere({0, 3.6f, 0}, 1), false},
      {"crossed capsules", Capsule({0, 0, 0}, 0.3f, 4, 0), Capsule({0, 0.55f, 0}, 0.3f, 4, 2),
       true},
      {"crossed capsules apart", Capsule({0, 0, 0}, 0.3f, 4, 0), Capsule({0, 0.65f, 0}, 0.3f, 4, 2),
       false},
      {"capsule lying past box edge", Capsule({1.4f, 1.4f, 0}, 0.5f, 3, 2),
       MakeBox({0, 0, 0}, glm::vec3(1), {1, 0, 0, 0}), false},
      {"capsule lying on box edge", Capsule({1.3f, 1.3f, 0}, 0.5f, 3, 2),
       MakeBox({0, 0, 0}, glm::vec3(1), {1, 0, 0, 0}), true},
      {"capsule through box", Capsule({0, 0, 0}, 0.1f, 10, 0),
       MakeBox({0, 0, 0}, glm::vec3(1), {1, 0, 0, 0}), true},
      {"boxes face to face", MakeBox({0, 0, 0}, unit, {1, 0, 0, 0}),
       MakeBox({1, 0, 0}, unit, {1, 0, 0, 0}), true},
      {"boxes apart", MakeBox({0, 0, 0}, unit, {1, 0, 0, 0}),
       MakeBox({1.01f, 0, 0}, unit, {1, 0, 0, 0}), false},
      // Their AABBs overlap; a separating axis between the tilted faces exists.
      {"rotated boxes face gap", MakeBox({0, 0, 0}, unit, Yaw(45)),
       MakeBox({1.0f, 0, 1.0f}, unit, Yaw(45)), false},
      {"rotated boxes edge overlap", MakeBox({0, 0, 0}, unit, Yaw(45)),
       MakeBox({1.2f, 0, 0}, unit, Yaw(0)), true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
    // The answer may not depend on which shape comes first, so each pair is also tested the other
    // way round.
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

TEST(ShapeMath, ScaleFollowsTheOwner) {
  ShapeDef box;
  box.size = {2, 2, 2};
  box.center = {0, 1, 0};
  // The centre offset scales with the owner, 1 * 3 = 3, and so do the half extents, 1 * 3 = 3 in y
  // and 1 * 0.5 = 0.5 in z. These are kept along the box's own axes, so the 90 degree turn does
  // not swap x and z.
  WorldShape s = MakeWorldShape(box, {10, 0, 0}, Yaw(90), {1, 3, 0.5f});
  EXPECT_NEAR(s.center.y, 3.0f, 1e-5f);
  EXPECT_NEAR(s.half.y, 3.0f, 1e-5f);
  EXPECT_NEAR(s.half.z, 0.5f, 1e-5f);

  ShapeDef capsule;
  capsule.type = ShapeType::Capsule;
  capsule.radius = 0.5f;
  capsule.height = 2;
  WorldShape c = MakeWorldShape(capsule, {0, 0, 0}, {1, 0, 0, 0}, {2, 3, 1});
  EXPECT_NEAR(c.radius, 1.0f, 1e-5f);       // larger of the cross axes (x)
  EXPECT_NEAR(c.halfSegment, 2.0f, 1e-5f);  // 6 m tall, minus two 1 m caps

  ShapeDef sphere;
  sphere.type = ShapeType::Sphere;
  sphere.radius = 1;
  // A sphere stays round under uneven scale: it takes the largest factor by size, ignoring the
  // sign, so -4 gives radius 4.
  EXPECT_NEAR(MakeWorldShape(sphere, {}, {1, 0, 0, 0}, {1, -4, 2}).radius, 4.0f, 1e-5f);
}

// direction need not have unit length, as the loop normalizes it. distance and normal are compared
// only when hit is true.
struct RayCase {
  const char* name;
  WorldShape shape;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  bool hit;
  float distance;
  glm::vec3 normal;
};

TEST(ShapeMath, RayTable) {
  const glm::vec3 unit(0.5f);
  // A ray that starts inside a shape misses it. In the rotated box row the corner points at the
  // ray from x = 5 - 0.7071 = 4.2929, and at z = 0.1 the 45 degree face lies another 0.1 back,
  // which gives 4.3929.
  const RayCase cases[] = {
      {"sphere front", MakeSphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
      {"sphere too far", MakeSphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
      {"sphere behind", MakeSphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
      {"starts inside sphere", MakeSphere({0, 0, 0}, 1), {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
      {"box face",
       MakeBox({5, 0, 0}, unit, {1, 0, 0, 0}),
       {0, 0, 0},
       {1, 0, 0},
       10,
       true,
       4.5f,
       {-1, 0, 0}},
      {"rotated box face",
       MakeBox({5, 0, 0}, unit, Yaw(45)),
       {0, 0, 0.1f},
       {1, 0, 0},
       10,
       true,
       4.3929f,
       {-0.70710678f, 0, 0.70710678f}},
      {"box missed beside",
       MakeBox({5, 0, 0}, unit, {1, 0, 0, 0}),
       {0, 0.6f, 0},
       {1, 0, 0},
       10,
       false,
       0,
       {}},
      {"starts inside box",
       MakeBox({0, 0, 0}, unit, {1, 0, 0, 0}),
       {0, 0, 0},
       {1, 0, 0},
       10,
       false,
       0,
       {}},
      {"capsule side",
       Capsule({0, 0, 5}, 0.5f, 3),
       {0, 0.5f, 0},
       {0, 0, 1},
       10,
       true,
       4.5f,
       {0, 0, -1}},
      {"capsule cap from above",
       Capsule({0, 0, 0}, 0.5f, 3),
       {0, 5, 0},
       {0, -1, 0},
       10,
       true,
       3.5f,
       {0, 1, 0}},
  };
  for (const RayCase& c : cases) {
    float d = -1;
    glm::vec3 n(0);
    bool hit = RayShape(c.shape, c.origin, glm::normalize(c.direction), c.maxDistance, d, n);
    // ASSERT ends the whole test here, so rows after a wrong hit or miss are not run.
    ASSERT_EQ(hit, c.hit) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(d, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(n.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(n.y, c.normal.y, 1e-4f) << c.name;
    EXPECT_NEAR(n.z, c.normal.z, 1e-4f) << c.name;
  }
}

TEST(ShapeMath, SegmentBoxDistanceMatchesBruteForce) {
  WorldShape box = MakeBox({0.3f, -0.2f, 0.1f}, {1.0f, 0.5f, 2.0f}, Yaw(30));
  const glm::vec3 ends[][2] = {
      {{3, 2, 0}, {-3, 2.5f, 1}}, {{2, 0, 3}, {4, 1, -2}}, {{-3, -3, -3}, {-2.5f, 3, 4}}};
  for (const auto& e : ends) {
    float brute = 1e30f;
    // Samples 20001 points along the segment and keeps the smallest squared distance. Sampling can
    // only overshoot the true minimum, by an amount the tolerance below has to cover.
    for (int i = 0; i <= 20000; ++i) {
      glm::vec3 p = e[0] + (e[1] - e[0]) * (static_cast<float>(i) / 20000.0f);
      brute = std::min(brute, PointBoxDistanceSq(p, box));
    }
    EXPECT_NEAR(SegmentBoxDistanceSq(e[0], e[1], box), brute, 1e-4f);
  }
}

}  // namespace
}  // namespace engine::physics
