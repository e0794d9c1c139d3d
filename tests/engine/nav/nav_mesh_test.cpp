/*
 * Bakes small levels into a NavMesh and checks what the mesh then answers: nearest points, paths,
 * area masks, failed bakes, content keys and the cache on disk. One fixture bakes the wall level
 * before each test, and its parameterized child runs a table of sample points against that level.
 * The cache fixture holds a level, settings and a temporary folder instead, and its tests call
 * LoadOrBake repeatedly on them. Failure tests capture the log as well, because the exact error or
 * warning text is part of what they pin.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/nav/nav_test_world.h"
#include "engine/platform/log.h"
#include "engine/platform/temp_dir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::NavGeometry;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavPath;
using engine::NavPathStatus;
using engine::NavStatus;
using engine::Vec3;
namespace fs = std::filesystem;

constexpr uint32_t kAll = engine::kNavAllAreas;

// Gives each test its own freshly baked wall level: 40 m of ground with a wall along z = 0.
class NavMeshBaked : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test queries a mesh that
    // failed to bake.
    ASSERT_EQ(mesh.Bake(turf_test::WallLevel(), turf_test::TestSettings(), "wall"), NavStatus::Ok);
  }
  NavMesh mesh;
};

TEST_F(NavMeshBaked, MeshKeepsRadiusClearOfTheWallAndItsTopIsNotWalkable) {
  NavMeshHit hit;
  // Beside the wall, farther than the agent radius: ground.
  ASSERT_TRUE(mesh.SamplePosition({0, 0, 2}, 0.3f, kAll, &hit));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
  // The wall's top is solid only.
  EXPECT_FALSE(mesh.SamplePosition({0, 3, 0}, 1.0f, kAll, &hit));
  // From inside the wall the nearest ground lies outside it, eroded by the radius.
  ASSERT_TRUE(mesh.SamplePosition({0, 0.5f, 0}, 2.0f, kAll, &hit));
  // Half the wall's thickness (0.5) plus the agent radius (0.5), less 0.26 for just over one 0.25
  // m cell of rounding: the point must be at least 0.74 m from the wall's centre line.
  EXPECT_GE(std::abs(hit.position.z), 0.5f + 0.5f - 0.26f);
  EXPECT_GT(mesh.PolygonCount(), 0);
}

struct SampleCase {
  const char* name;
  Vec3 point;
  float maxDistance;
  bool found;
};

// Inherits the baked mesh and adds the parameter; SetUp runs again for each case, so cases share
// no state.
class NavMeshSample : public NavMeshBaked, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavMeshSample, FindsNearestWithinDistanceOnly) {
  const SampleCase& c = GetParam();
  NavMeshHit hit;
  bool found = mesh.SamplePosition(c.point, c.maxDistance, kAll, &hit);
  EXPECT_EQ(found, c.found) << c.name;
  // The hit record must agree with the return value, and a miss has polyRef 0, so a caller may
  // test either.
  EXPECT_EQ(hit.hit, c.found) << c.name;
  if (found) {
    EXPECT_LE(hit.distance, c.maxDistance) << c.name;
    // The distance is measured in 3D, so height counts: a point 1 m above the ground is about 1 m
    // away even with ground right below it.
    EXPECT_NEAR(glm::distance(hit.position, c.point), hit.distance, 1e-4f) << c.name;
    EXPECT_NE(hit.polyRef, 0u) << c.name;
  } else {
    EXPECT_EQ(hit.polyRef, 0u) << c.name;
  }
}

// The ground ends at x = 20 and is eroded to about 19.5, so a point at 20.5 is about 1 m off and
// is found within 1.5 m. A zero, negative or infinite distance finds nothing even for a point on
// the ground, while a finite distance far larger than the level still finds the nearest edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSample,
    ::testing::Values(SampleCase{"OnTheGround", {5, 0, 5}, 0.5f, true},
                      SampleCase{"ALittleAbove", {5, 1, 5}, 1.5f, true},
                      SampleCase{"TooFarAbove", {5, 3, 5}, 1.0f, false},
                      // Box corner (d, d, d) reaches 1.7 d; only the sphere counts.
                      SampleCase{"InTheSearchBoxCornerOnly", {25, 1.2f, 25}, 1.9f, false},
                      SampleCase{"JustOffTheEdge", {20.5f, 0, 0}, 1.5f, true},
                      SampleCase{"FarOffTheLevel", {500, 0, 500}, 10.0f, false},
                      SampleCase{"ZeroDistance", {5, 0, 5}, 0.0f, false},
                      SampleCase{"NegativeDistance", {5, 0, 5}, -1.0f, false},
                      SampleCase{"NotANumber", {NAN, 0, 5}, 1.0f, false},
                      SampleCase{"InfiniteDistance", {5, 0, 5}, INFINITY, false},
                      SampleCase{"HugeDistanceFromFarAway", {1e7f, 0, 0}, 2e7f, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavMeshBaked, PathGoesRoundTheWall) {
  NavPath path;
  ASSERT_TRUE(mesh.CalculatePath({0, 0, -5}, {0, 0, 5}, kAll, &path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // A path that bends has at least its start, one turn and its end.
  ASSERT_GE(path.corners.size(), 3u);
  // Straight through is 10 m; round an end of the 20 m wall is at least 2 * sqrt(10² + 5²).
  EXPECT_GT(path.Length(), 2 * std::sqrt(100.0f + 25.0f) - 0.5f);
  // Checks the corners only, against the wall's footprint; a segment that cuts through the wall is
  // caught by the length above.
  for (const Vec3& c : path.corners) EXPECT_FALSE(std::abs(c.x) < 10 && std::abs(c.z) < 0.5f);
}

TEST(NavMesh, AreaMaskKeepsAgentsOffOtherAreas) {
  auto settings = turf_test::TestSettings();
  uint8_t road = 0;
  ASSERT_TRUE(settings.AreaId("Road", &road));
  NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {30, 30}});
  // A road across the whole level, laid on the ground at the same height.
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {30, 4}, .area = road});
  NavMesh mesh;
  ASSERT_EQ(mesh.Bake(g, settings, "road"), NavStatus::Ok);
  NavMeshHit hit;
  ASSERT_TRUE(mesh.SamplePosition({0, 0, 0}, 0.5f, kAll, &hit));
  EXPECT_EQ(hit.area, road);
  // The mask is the single bit of the area id, the same form that queries take.
  EXPECT_EQ(hit.mask, 1u << road);
  const uint32_t pavement = 1u << 0;
  // The nearest pavement is about 2 m from the road's centre line, so a 3 m search reaches it and
  // the 1 m search below does not.
  ASSERT_TRUE(mesh.SamplePosition({0, 0, 0}, 3.0f, pavement, &hit));
  EXPECT_EQ(hit.area, 0);
  EXPECT_GE(std::abs(hit.position.z), 2.0f - 0.3f);
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 1.0f, pavement, &hit));
  // An empty mask allows no area, so nothing is found even right on the ground.
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 1.0f, 0, &hit));
  // Pedestrians cannot cross: the far side is out of reach.
  NavPath path;
  // CalculatePath returns true for a partial path too; only the status tells whether the goal was
  // reached.
  ASSERT_TRUE(mesh.CalculatePath({0, 0, -8}, {0, 0, 8}, pavement, &path));
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  // Same end points with the road allowed: the mask alone made the path partial.
  ASSERT_TRUE(mesh.CalculatePath({0, 0, -8}, {0, 0, 8}, kAll, &path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST(NavMesh, TriangleWindingDecidesTheWalkableSide) {
  auto settings = turf_test::TestSettings();
  // Clockwise from above in our left-handed frame: walkable.
  NavGeometry up;
  // Here (b - a) x (c - a) = (0, 0, 20) x (20, 0, 0) = (0, 400, 0), which points up.
  up.AddTriangle({.a = {-10, 0, -10}, .b = {-10, 0, 10}, .c = {10, 0, -10}});
  up.AddTriangle({.a = {10, 0, -10}, .b = {-10, 0, 10}, .c = {10, 0, 10}});
  NavMesh mesh;
  EXPECT_EQ(mesh.Bake(up, settings, "up"), NavStatus::Ok);
  NavMeshHit hit;
  EXPECT_TRUE(mesh.SamplePosition({0, 0, 0}, 0.5f, kAll, &hit));

  NavGeometry down;
  // Swapping b and c reverses the winding, so the same product becomes (0, -400, 0) and the
  // triangle faces down.
  for (const auto& t : up.triangles) down.AddTriangle({.a = t.a, .b = t.c, .c = t.b});
  LogCapture capture;
  // Bakes into the mesh that already holds the good result. The failure must drop that one too, or
  // queries would go on answering for the old level.
  EXPECT_EQ(mesh.Bake(down, settings, "down"), NavStatus::NoWalkableGround);
  EXPECT_EQ(capture.Lines(LogLevel::Error),
            std::vector<std::string>{"NAV: bake of down failed: no walkable ground"});
  EXPECT_FALSE(mesh.IsLoaded());
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 0.5f, kAll, &hit));
}

TEST(NavMesh, RotatedBoxStillBlocksAndTiltedGroundTooSteepIsDropped) {
  auto settings = turf_test::TestSettings();
  NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {20, 20}});
  // A box turned 45° about y and one lying on its side (90° about x).
  g.AddBox(
      {.centre = {-5, 1, 0}, .halfExtents = {1, 1, 1}, .rotation = engine::math::Euler(0, 45, 0)});
  g.AddBox(
      {.centre = {5, 1, 0}, .halfExtents = {1, 1, 1}, .rotation = engine::math::Euler(90, 0, 0)});
  // A ramp at 60°, steeper than the 45° limit.
  g.AddGroundQuad(
      {.centre = {0, 5, 30}, .size = {10, 10}, .rotation = engine::math::Euler(60, 0, 0)});
  NavMesh mesh;
  ASSERT_EQ(mesh.Bake(g, settings, "rotated"), NavStatus::Ok);
  NavMeshHit hit;
  // The turned box's corner reaches x = -5 + 1.41; the ground there is blocked.
  EXPECT_FALSE(mesh.SamplePosition({-5 + 1.2f, 0, 0}, 0.3f, kAll, &hit));
  // The nearest ground is about 1.5 m from the box's centre: half its width plus the agent radius.
  EXPECT_FALSE(mesh.SamplePosition({5, 0, 0}, 0.5f, kAll, &hit));
  // The flat ground ends at z = 10, so a hit within 1 m of this point could come only from the
  // ramp.
  EXPECT_FALSE(mesh.SamplePosition({0, 5, 30}, 1.0f, kAll, &hit));
}

// One bake that must fail; the name is also passed as the bake's label, so it appears again in the
// expected line.
struct BadBake {
  const char* name;
  NavGeometry geometry;
  engine::NavSettings settings;
  NavStatus status;
  const char* line;
};

TEST(NavMesh, BadInputFailsWithOneLineAndNoMesh) {
  auto ok = turf_test::TestSettings();
  auto badRadius = ok;
  // Set directly in code, so the settings parser never sees it and Bake has to check the value
  // itself.
  badRadius.agent.radius = -1;
  auto tooFine = ok;
  // 100 m of ground at 0.01 m a cell gives 10000 cells a side, over the limit of 4000, though
  // geometry and settings are each valid alone.
  tooFine.bake.cellSize = 0.01f;
  NavGeometry nan = turf_test::WallLevel();
  nan.boxes[0].centre.y = NAN;
  NavGeometry zeroRot = turf_test::WallLevel();
  // A quaternion of length zero cannot be normalized into a rotation.
  zeroRot.quads[0].rotation = engine::Quat(0, 0, 0, 0);
  NavGeometry badArea = turf_test::WallLevel();
  badArea.quads[0].area = 40;
  NavGeometry big;
  big.AddGroundQuad({.centre = {0, 0, 0}, .size = {100, 100}});
  std::vector<BadBake> cases = {
      {"empty", NavGeometry{}, ok, NavStatus::NoWalkableGround,
       "NAV: bake of empty failed: no walkable ground"},
      {"radius", turf_test::WallLevel(), badRadius, NavStatus::InvalidSettings,
       "NAV: bake of radius failed: agent.radius must be > 0"},
      {"nan", nan, ok, NavStatus::InvalidGeometry,
       "NAV: bake of nan failed: boxes[0].centre: not finite"},
      {"rotation", zeroRot, ok, NavStatus::InvalidGeometry,
       "NAV: bake of rotation failed: quads[0].rotation: not a rotation"},
      {"area", badArea, ok, NavStatus::InvalidGeometry,
       "NAV: bake of area failed: quads[0].area: 40 is not an area id"},
      {"big", big, tooFine, NavStatus::TooLarge,
       "NAV: bake of big failed: the level spans 10000 x 10000 cells, more than 4000 a side; "
       "raise bake.cellSize"},
  };
  for (const auto& c : cases) {
    LogCapture capture;
    NavMesh mesh;
    EXPECT_EQ(mesh.Bake(c.geometry, c.settings, c.name), c.status) << c.name;
    // Compares the whole list, so a second error line fails the case as well.
    EXPECT_EQ(capture.Lines(LogLevel::Error), std::vector<std::string>{c.line}) << c.name;
    EXPECT_FALSE(mesh.IsLoaded()) << c.name;
  }
}

TEST(NavMesh, ContentKeyIsStableAndFollowsTheContent) {
  auto s = turf_test::TestSettings();
  auto g = turf_test::WallLevel();
  const std::string key = NavMesh::ContentKey(g, s);
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(NavMesh::ContentKey(turf_test::WallLevel(), turf_test::TestSettings()), key);
  auto negZero = g;
  // Negative zero equals zero but has other bits, so a key taken from the raw bytes would change
  // here.
  negZero.quads[0].centre.x = -0.0f;
  EXPECT_EQ(NavMesh::ContentKey(negZero, s), key);

  auto moved = g;
  // A shift of 1 cm is far less than a 0.25 m cell, yet it must change the key: the key follows
  // the input, not the baked result.
  moved.boxes[0].centre.x += 0.01f;
  auto radius = s;
  radius.agent.radius = 0.6f;
  auto cost = s;
  cost.areas[0].cost = 3;  // costs apply at query time: same mesh
  EXPECT_NE(NavMesh::ContentKey(moved, s), key);
  EXPECT_NE(NavMesh::ContentKey(g, radius), key);
  EXPECT_EQ(NavMesh::ContentKey(g, cost), key);
}

// Nothing here creates the navcache folder, so the first LoadOrBake has to. The file path is
// worked out from the current level and settings at each call, so changing either one makes
// CacheFile point elsewhere.
class NavMeshCache : public ::testing::Test {
 protected:
  turf_test::TempDir dir{"nav"};
  NavGeometry level = turf_test::WallLevel();
  engine::NavSettings settings = turf_test::TestSettings();
  std::string CacheDir() const { return (dir.path() / "navcache").string(); }
  fs::path CacheFile() const {
    return fs::path(CacheDir()) / (NavMesh::ContentKey(level, settings) + ".navmesh");
  }
};

TEST_F(NavMeshCache, SecondLoadComesFromTheCacheAndAnswersTheSame) {
  NavMesh baked;
  auto first = baked.LoadOrBake(level, settings, CacheDir(), "wall");
  ASSERT_EQ(first.status, NavStatus::Ok);
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(first.cacheWritten);
  ASSERT_TRUE(fs::exists(CacheFile()));

  NavMesh loaded;
  LogCapture capture;
  auto second = loaded.LoadOrBake(level, settings, CacheDir(), "wall");
  EXPECT_EQ(second.status, NavStatus::Ok);
  EXPECT_TRUE(second.fromCache);
  EXPECT_FALSE(second.cacheWritten);
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(loaded.PolygonCount(), baked.PolygonCount());
  NavPath a, b;
  ASSERT_TRUE(baked.CalculatePath({0, 0, -5}, {0, 0, 5}, kAll, &a));
  ASSERT_TRUE(loaded.CalculatePath({0, 0, -5}, {0, 0, 5}, kAll, &b));
  // Exact equality, with no tolerance: a mesh read from the cache must give the same corners as
  // the one that was baked.
  EXPECT_EQ(a.corners, b.corners);

  // Other content misses the cache and bakes its own file.
  level.boxes[0].centre.x = 3;
  NavMesh other;
  // Folder and label are unchanged; only the moved wall makes this a miss.
  auto third = other.LoadOrBake(level, settings, CacheDir(), "wall");
  EXPECT_FALSE(third.fromCache);
  EXPECT_NE(third.key, first.key);
}

// Each kind of damage must lead to a usable mesh, one warning that gives the reason, and a good
// file in place of the bad one.
TEST_F(NavMeshCache, DamagedFileIsRebakedWithAWarningAndReplaced) {
  struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* reason;
  };
  auto rewrite = [](const fs::path& p, auto edit) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed before the same path is opened again for writing, since some platforms refuse to
    // truncate a file that is still open.
    in.close();
    edit(bytes);
    // The temporary stream is flushed and closed at the end of this statement, so the next load
    // sees all the bytes.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  };
  // Each case gets past the checks that the earlier ones fail: 200 bytes are enough for a header
  // but are not a mesh cache, half a file keeps its header but not its size, and a flipped byte
  // near the end keeps the size but not the contents.
  std::vector<Damage> damages = {
      {"empty", [&](const fs::path& p) { rewrite(p, [](std::string& b) { b.clear(); }); },
       "shorter than its header"},
      {"garbage",
       [&](const fs::path& p) { rewrite(p, [](std::string& b) { b.assign(200, 'x'); }); },
       "not a mesh cache"},
      {"truncated",
       [&](const fs::path& p) { rewrite(p, [](std::string& b) { b.resize(b.size() / 2); }); },
       "its size does not match its header"},
      {"flipped byte",
       [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[b.size() - 7] ^= 0x5a; }); },
       "its contents are damaged"},
      {"other content",
       [&](const fs::path& p) {
         // The file name still matches the content, so only comparing the key stored inside can
         // catch this.
         rewrite(p, [](std::string& b) { b[8] ^= 0x01; });  // the key in the header
       },
       "made for other content"},
  };
  for (const auto& d : damages) {
    NavMesh first;
    // Bakes in the first round; later rounds start from the file that the round before put back.
    ASSERT_EQ(first.LoadOrBake(level, settings, CacheDir(), "wall").status, NavStatus::Ok);
    d.apply(CacheFile());

    LogCapture capture;
    NavMesh mesh;
    auto report = mesh.LoadOrBake(level, settings, CacheDir(), "wall");
    EXPECT_EQ(report.status, NavStatus::Ok) << d.name;
    EXPECT_FALSE(report.fromCache) << d.name;
    EXPECT_TRUE(report.cacheWritten) << d.name;
    EXPECT_EQ(capture.Lines(LogLevel::Warning),
              std::vector<std::string>{"NAV: cache file " + CacheFile().string() +
                                       " for wall is unusable (" + d.reason + "); baking again"})
        << d.name;
    NavMeshHit hit;
    EXPECT_TRUE(mesh.SamplePosition({0, 0, 3}, 0.5f, kAll, &hit)) << d.name;
    // The replacement loads cleanly.
    NavMesh again;
    EXPECT_TRUE(again.LoadOrBake(level, settings, CacheDir(), "wall").fromCache) << d.name;
  }
}

TEST_F(NavMeshCache, UnwritableCacheStillGivesAMesh) {
  // A file where the cache folder should be.
  std::ofstream(CacheDir()) << "in the way";
  LogCapture capture;
  NavMesh mesh;
  auto report = mesh.LoadOrBake(level, settings, CacheDir(), "wall");
  // Failing to write the cache does not count as a failed load; only cacheWritten and the warning
  // show it.
  EXPECT_EQ(report.status, NavStatus::Ok);
  EXPECT_FALSE(report.cacheWritten);
  EXPECT_TRUE(mesh.IsLoaded());
  EXPECT_EQ(capture.Lines(LogLevel::Warning).size(), 1u);
}

}  // namespace
