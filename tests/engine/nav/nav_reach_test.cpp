// What can be walked to from one spot: two patches of ground with a gap
// between them, and a yard walled in on the first.
#include "engine/nav/nav_reach.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"

using namespace engine;

namespace {

// West patch x -20..0, east patch x 6..16 (a 6 m gap); on the west one a yard
// of 6 m closed by 1 m walls around (-10, 0).
NavMesh& Patches() {
  static NavMesh mesh;
  if (mesh.IsLoaded()) return mesh;
  NavGeometry g;
  g.AddGroundQuad({.centre = {-10, 0, 0}, .size = {20, 20}});
  g.AddGroundQuad({.centre = {11, 0, 0}, .size = {10, 20}});
  for (Vec3 c : {Vec3(-10, 1, -4), Vec3(-10, 1, 4)})
    g.AddBox({.centre = c, .halfExtents = {4, 1, 0.5f}});
  for (Vec3 c : {Vec3(-14, 1, 0), Vec3(-6, 1, 0)})
    g.AddBox({.centre = c, .halfExtents = {0.5f, 1, 4}});
  EXPECT_EQ(mesh.Bake(g, NavSettings{}, "patches"), NavStatus::Ok);
  return mesh;
}

}  // namespace

TEST(NavReach, ReachesItsOwnPatchAndNeitherTheOtherNorTheYard) {
  NavReach reach;
  ASSERT_TRUE(reach.Build(Patches(), Vec3(-2, 0, 8), 2.0f));
  EXPECT_LT(reach.ReachedCount(), reach.PolygonCount());

  NavMeshHit hit;
  const Vec3 box(1, 2, 1);
  EXPECT_TRUE(reach.Nearest(Vec3(-18, 0, -8), box, &hit));   // the far corner of the same patch
  EXPECT_FALSE(reach.Nearest(Vec3(11, 0, 0), box, &hit));    // the east patch
  EXPECT_TRUE(reach.NearestAny(Vec3(11, 0, 0), box, &hit));  // ... has ground
  EXPECT_FALSE(reach.Nearest(Vec3(-10, 0, 0), box, &hit));   // the walled yard
  EXPECT_TRUE(reach.NearestAny(Vec3(-10, 0, 0), box, &hit));
  EXPECT_TRUE(reach.Nearest(Vec3(3, 0, 0), Vec3(4, 2, 4), &hit));  // from the gap: the west edge
  EXPECT_LT(hit.position.x, 0.1f);
  EXPECT_NEAR(hit.distance, 3.5f, 0.3f);  // the edge, eroded by the agent's radius

  // From the east patch the roles turn round.
  NavReach east;
  ASSERT_TRUE(east.Build(Patches(), Vec3(11, 0, 0), 2.0f));
  EXPECT_TRUE(east.Nearest(Vec3(11, 0, 9), box, &hit));
  EXPECT_FALSE(east.Nearest(Vec3(-18, 0, -8), box, &hit));
}

TEST(NavReach, RefusesAStartOffTheMeshAndBadInput) {
  NavReach reach;
  EXPECT_FALSE(reach.Build(Patches(), Vec3(3, 0, 0), 1.0f));  // the middle of the gap
  EXPECT_EQ(reach.ReachedCount(), 0u);
  NavMeshHit hit;
  EXPECT_FALSE(reach.Nearest(Vec3(-10, 0, 8), Vec3(1, 2, 1), &hit));
  EXPECT_FALSE(reach.Build(Patches(), Vec3(NAN, 0, 0), 1.0f));
  EXPECT_FALSE(reach.Build(Patches(), Vec3(-2, 0, 8), 0.0f));
  NavMesh empty;
  EXPECT_FALSE(reach.Build(empty, Vec3(0), 5.0f));
  ASSERT_TRUE(reach.Build(Patches(), Vec3(-2, 0, 8), 2.0f));
  EXPECT_FALSE(reach.Nearest(Vec3(-2, 0, 8), Vec3(-1, 2, 1), &hit));
  EXPECT_FALSE(reach.Nearest(Vec3(INFINITY, 0, 8), Vec3(1, 2, 1), &hit));
  // Far off and huge: cut to the mesh, never past Detour's tile numbers.
  EXPECT_FALSE(reach.Nearest(Vec3(1e9f, 0, 0), Vec3(1, 2, 1), &hit));
  EXPECT_TRUE(reach.NearestAny(Vec3(0, 0, 0), Vec3(1e30f, 2, 1e30f), &hit));
  EXPECT_NEAR(hit.distance, 0.5f, 0.3f);  // the west patch's eroded edge
}

// Detour's nearest point on a polygon crashes once the squared distance to it
// overflows a float: a point that far off the mesh finds nothing instead.
TEST(NavReach, APointFarBeyondFloatRangeFindsNothing) {
  NavMeshHit hit;
  EXPECT_FALSE(Patches().SamplePosition(Vec3(1e30f, 0, 0), 3e30f, kNavAllAreas, &hit));
  EXPECT_FALSE(Patches().FindNearest(Vec3(0, 0, -1e25f), Vec3(1e30f), kNavAllAreas, &hit));
  NavReach reach;
  ASSERT_TRUE(reach.Build(Patches(), Vec3(-2, 0, 8), 2.0f));
  EXPECT_FALSE(reach.Nearest(Vec3(1e30f, 0, 0), Vec3(2e30f, 2, 2e30f), &hit));
  EXPECT_FALSE(reach.NearestAny(Vec3(0, 0, -1e25f), Vec3(1e30f, 2, 1e30f), &hit));
  // Far, but within range: still the nearest point.
  EXPECT_TRUE(Patches().SamplePosition(Vec3(-10, 0, 1e5f), 2e5f, kNavAllAreas, &hit));
  EXPECT_NEAR(hit.position.z, 9.4f, 0.4f);  // the eroded north edge
  EXPECT_TRUE(reach.NearestAny(Vec3(-10, 0, 1e5f), Vec3(1, 2, 2e5f), &hit));
  EXPECT_NEAR(hit.position.z, 9.4f, 0.4f);  // the eroded north edge
}
