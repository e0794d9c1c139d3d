/*
 * Checks the overlap, ray and sphere-cast queries of a collision world against answers worked out
 * by hand from simple shapes. Each test fills its own empty world, keeps the handles it gets and
 * compares them with what a query returns, so the order of results is tested along with their
 * content. One test uses a random scene instead and compares the world with a plain loop over the
 * exact shape functions. The last one feeds in dead handles and broken numbers and reads the
 * captured log.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "engine/physics/collision_world.h"
#include "engine/physics/shape_math.h"
#include "engine/platform/log.h"
#include "physics_test_util.h"

namespace engine {
namespace {

using testing::BoxDef;
using testing::CapsuleDef;
using testing::SphereDef;

// GoogleTest builds a fresh fixture for each TEST_F, so handles and creation order do not carry
// over from one test to the next.
class CollisionQuery : public ::testing::Test {
 protected:
  CollisionWorld world;
};

TEST_F(CollisionQuery, OverlapSphereHonoursMaskTriggersAndEnabled) {
  ColliderHandle onDefault = world.Add(SphereDef({1, 0, 0}, 0.5f, 0));
  ColliderHandle onPlayer = world.Add(BoxDef({0, 0, 1}, {1, 1, 1}, 9));
  ColliderHandle zone = world.Add(SphereDef({-1, 0, 0}, 0.5f, 9, /*trigger=*/true));
  ColliderHandle off = world.Add(CapsuleDef({0, 0, -1}, 0.5f, 2, 9));
  world.Add(SphereDef({10, 0, 0}, 0.5f, 9));  // far away
  ASSERT_TRUE(world.SetEnabled(off, false));

  const LayerBits player = 1u << 9;
  // Vector equality also checks order: hits come back in creation order. The zone touches the
  // sphere too, but triggers are left out unless QueryTriggers::Collide is passed, and the
  // disabled capsule is not reported.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f),
            (std::vector<ColliderHandle>{onDefault, onPlayer}));
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, player), (std::vector<ColliderHandle>{onPlayer}));
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, player, QueryTriggers::Collide),
            (std::vector<ColliderHandle>{onPlayer, zone}));
  EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 1.0f, player));
  EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 1.0f, 1u << 3));

  ASSERT_TRUE(world.SetEnabled(off, true));
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, player),
            (std::vector<ColliderHandle>{onPlayer, off}));
}

TEST_F(CollisionQuery, NoAllocOverlapKeepsTheFirstInCreationOrder) {
  std::vector<ColliderHandle> made;
  // Made far to near, so creation order is not distance order.
  for (int i = 4; i >= 0; --i) made.push_back(world.Add(SphereDef({i * 0.3f, 0, 0}, 0.2f)));
  std::array<ColliderHandle, 3> buffer{};
  // All five spheres overlap, but the buffer holds three. It must get the ones at x = 1.2, 0.9 and
  // 0.6, the first created, although those at 0.3 and 0 are nearer.
  int n = world.OverlapSphere({0, 0, 0}, 5.0f, buffer);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(buffer[0], made[0]);
  EXPECT_EQ(buffer[1], made[1]);
  EXPECT_EQ(buffer[2], made[2]);
  std::array<ColliderHandle, 8> big{};
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 5.0f, big), 5);
  // The return value is the number of handles written, not the number found, so an empty span
  // gives 0 with five overlaps.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 5.0f, std::span<ColliderHandle>{}), 0);
}

// The turned box reaches 0.5 * sqrt(2) = 0.707 along x, past the first sphere's near side at 1.0 -
// 0.35 = 0.65. The second sphere's centre is 1.06 from the origin along the diagonal; less its
// radius that leaves 0.86, well beyond the face at 0.5.
TEST_F(CollisionQuery, OverlapBoxIsExactForRotatedBoxes) {
  glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  // Turned 45 degrees, the box's corner points at this sphere and reaches it;
  // unturned, its face stays 0.15 m short.
  ColliderHandle atCorner = world.Add(SphereDef({1.0f, 0, 0}, 0.35f, 1));
  // Inside the turned box's bounds but off its face: only the exact test says no.
  world.Add(SphereDef({0.75f, 0, 0.75f}, 0.2f, 2));
  const glm::vec3 half(0.5f);
  EXPECT_EQ(world.OverlapBox({0, 0, 0}, half, yaw45), (std::vector<ColliderHandle>{atCorner}));
  // With no rotation given the box is axis-aligned, and both spheres miss it.
  EXPECT_FALSE(world.CheckBox({0, 0, 0}, half));
  EXPECT_FALSE(world.CheckBox({0, 0, 0}, half, yaw45, 1u << 2));
  std::array<ColliderHandle, 2> out{};
  EXPECT_EQ(world.OverlapBox({0, 0, 0}, half, yaw45, out), 1);
  EXPECT_EQ(out[0], atCorner);
}

TEST_F(CollisionQuery, PoseWritesAreSeenByTheNextQuery) {
  ColliderHandle h = world.Add(SphereDef({0, 0, 0}, 0.5f));
  EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 0.1f));
  ASSERT_TRUE(world.SetPose(h, {50, 0, 0}, glm::quat(1, 0, 0, 0)));
  EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_TRUE(world.CheckSphere({50, 0, 0}, 0.1f));
  // A scale change resizes the collider at once.
  ASSERT_TRUE(world.SetPose(h, {50, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(4)));
  // Scale 4 grows the radius from 0.5 to 2, which puts the surface at x = 48 and the probe inside
  // it. At the old size the surface stood at 49.5 and the probe would miss.
  EXPECT_TRUE(world.CheckSphere({48.2f, 0, 0}, 0.1f));
}

TEST_F(CollisionQuery, RaycastReportsTheNearestHitAndSkipsWhatItStartsIn) {
  ColliderHandle wall = world.Add(BoxDef({0, 0, 10}, {4, 4, 1}, 0, false, 0, 77));
  ColliderHandle nearer = world.Add(SphereDef({0, 0, 5}, 1.0f, 3));
  world.Add(SphereDef({0, 0, 0}, 1.0f));  // the ray starts inside this one
  world.Add(SphereDef({0, 0, 3}, 0.5f, 0, /*trigger=*/true));

  CastHit hit;
  // The direction has length 2, yet the distance must be 5 - 1 = 4 in world units, not in
  // multiples of the direction passed in.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, 100, hit));
  EXPECT_EQ(hit.collider, nearer);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  // The mask drops only layer 3, which leaves the wall with its near face at 10 - 0.5 = 9.5. An
  // infinite range is valid input, unlike the NaN further down.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, INFINITY, hit, ~(1u << 3)));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_EQ(hit.userId, 77u);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, kAllLayers, QueryTriggers::Collide));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

  // Three misses: the range ends 0.1 short of the nearest sphere, the direction has no length, the
  // range is NaN.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, NAN, hit));
}

TEST_F(CollisionQuery, EqualDistancesBreakTiesByCreationOrder) {
  // Two coincident walls: whichever the tree visits first, the older wins.
  ColliderHandle first = world.Add(BoxDef({0, 0, 5}, {2, 2, 1}));
  ColliderHandle second = world.Add(BoxDef({0, 0, 5}, {2, 2, 1}));
  CastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, first);
  // A sphere cast must break ties by the same rule as a ray.
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, first);
  // Removing the older one hands the hit to the other.
  world.Remove(first);
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, second);
}

TEST_F(CollisionQuery, SphereCastStopsAtTheSurfaceAndSkipsStartingOverlaps) {
  ColliderHandle wall = world.Add(BoxDef({0, 0, 10}, {4, 4, 1}));
  world.Add(SphereDef({0.4f, 0, 0}, 0.3f));  // overlaps the cast sphere at its start
  world.Add(SphereDef({3, 0, 5}, 0.5f));     // beside the path, 2.5 m off-axis

  CastHit hit;
  // The sphere at x = 0.4 is nearer than the summed radii, 0.5 + 0.3, so it already overlaps and
  // cannot be the answer. hit.distance is how far the cast sphere's centre travels, while
  // hit.point lies on the wall.
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 9.0f, 2e-3f);  // the wall's face at 9.5, minus the radius
  EXPECT_NEAR(hit.point.z, 9.5f, 2e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 8.9f, hit));
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, -1}, 100, hit));
}

// The broadphase may only narrow the search, never change an answer: every
// query must agree with testing each collider by hand, also after colliders
// have moved far and been switched off.
TEST_F(CollisionQuery, AgreesWithBruteForceOnARandomDistrict) {
  // The seed is fixed so that a failing query number can be run again.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> pos(-40, 40), size(0.2f, 5), unit(-1, 1);
  std::vector<ColliderHandle> all;
  for (int i = 0; i < 300; ++i) {
    ColliderDef d = i % 3 == 0 ? BoxDef({pos(rng), 0, pos(rng)}, {size(rng), size(rng), size(rng)})
                    : i % 3 == 1 ? SphereDef({pos(rng), 0, pos(rng)}, size(rng) * 0.5f)
                                 : CapsuleDef({pos(rng), 0, pos(rng)}, 0.5f, size(rng) + 1);
    d.rotation = glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
    d.layer = i % 4;
    all.push_back(world.Add(d));
  }
  // Every seventh collider lands up to 120 out, three times the district's half-width. A
  // broadphase that kept the old bounds would lose it here.
  for (int i = 0; i < 300; i += 7) world.SetPose(all[i], {pos(rng) * 3, 0, pos(rng)}, {1, 0, 0, 0});
  for (int i = 0; i < 300; i += 11) world.SetEnabled(all[i], false);

  // Layer 2 is left out, so a quarter of the colliders must be filtered away.
  const LayerBits mask = 0b1011;
  for (int q = 0; q < 400; ++q) {
    glm::vec3 origin(pos(rng), unit(rng), pos(rng));
    glm::vec3 dir = glm::normalize(glm::vec3(unit(rng), unit(rng) * 0.2f, unit(rng)));
    float radius = size(rng);

    // Filled in creation order, the order the world returns, so the two vectors compare without
    // sorting.
    std::vector<ColliderHandle> expected;
    float bestT = INFINITY;
    ColliderHandle bestH;
    for (ColliderHandle h : all) {
      const ColliderDef* d = world.Get(h);
      if (!d->enabled || !((mask >> d->layer) & 1u)) continue;
      if (physics::ShapesOverlap(physics::MakeSphere(origin, radius), *world.Shape(h)))
        expected.push_back(h);
      float t;
      glm::vec3 n;
      // The strict comparison keeps the older collider on a tie, as the world does.
      if (physics::RayShape(*world.Shape(h), origin, dir, 150, t, n) && t < bestT) {
        bestT = t;
        bestH = h;
      }
    }
    ASSERT_EQ(world.OverlapSphere(origin, radius, mask), expected) << "query " << q;
    CastHit hit;
    bool got = world.Raycast(origin, dir, 150, hit, mask);
    ASSERT_EQ(got, !bestH.IsNull()) << "ray " << q;
    if (got) {
      EXPECT_EQ(hit.collider, bestH) << "ray " << q;
      EXPECT_NEAR(hit.distance, bestT, 1e-3f) << "ray " << q;  // grazing hits are touchy
    }
  }
}

TEST_F(CollisionQuery, StaleAndBadInputIsRefusedWithoutCrashing) {
  LogCapture log;
  ColliderHandle h = world.Add(SphereDef({0, 0, 0}, 1));
  ASSERT_TRUE(world.Remove(h));
  EXPECT_FALSE(world.Remove(h));
  EXPECT_FALSE(world.SetPose(h, {1, 1, 1}, glm::quat(1, 0, 0, 0)));
  EXPECT_EQ(world.Get(h), nullptr);
  ColliderHandle reused = world.Add(SphereDef({0, 0, 0}, 1));
  EXPECT_EQ(reused.index, h.index);  // the slot comes back ...
  EXPECT_FALSE(world.IsValid(h));    // ... but the old handle stays dead
  EXPECT_FALSE(world.IsValid(ColliderHandle{}));

  ColliderDef badLayer = SphereDef({0, 0, 0}, 1, 32, false, 0, 5);
  EXPECT_FALSE(world.Add(badLayer));
  EXPECT_TRUE(log.Contains("PHYSICS: collider 5: field layer is 32, must be 0..31"));
  ColliderDef nanSize = BoxDef({0, 0, 0}, {NAN, 1, 1}, 0, false, 0, 6);
  EXPECT_FALSE(world.Add(nanSize));
  // Only the reused sphere is left: a refused Add puts nothing into the world.
  EXPECT_EQ(world.Count(), 1u);

  EXPECT_FALSE(world.SetPose(reused, {NAN, 0, 0}, glm::quat(1, 0, 0, 0)));
  EXPECT_FALSE(world.SetPose(reused, {NAN, 0, 0}, glm::quat(1, 0, 0, 0)));
  // The other two lines are the bad layer and the NaN size. The calls on the dead handle log no
  // error.
  EXPECT_EQ(log.Lines(LogLevel::Error).size(), 3u);  // the broken pose is reported once
  EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 0.1f));   // and the last good pose stays
  EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, NAN).empty());
}

}  // namespace
}  // namespace engine
