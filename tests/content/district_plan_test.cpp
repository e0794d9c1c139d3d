// The campaign's generated districts (assets/templates/district/level*.json)
// as the game loads and bakes them. Each carries empty Plan_* markers of the
// plan the level stands on; every one of them must be reachable from the
// player's base, the truck's loop must keep to roads, the citizens' walks to
// pavements, and the spare open spots must stand clear of buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/engine_setup.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "tests/content/nav_pieces.h"

namespace {

using engine::Vec3;

// Lists the district files named level*.json, which become the suite's cases. The hand-placed
// district01.json in the same folder does not match the prefix and is left out. A directory is
// read in no set order, so the sort keeps the case order the same on every machine.
std::vector<std::string> GeneratedDistricts() {
  std::vector<std::string> out;
  const std::filesystem::path dir = TURF_SOURCE_DIR "/assets/templates/district";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("level", 0) == 0 && e.path().extension() == ".json") out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Distance on the ground plane; height is ignored, so a marker and the mesh surface under it may
// differ in y.
float Across(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// A building's footprint on the ground, from its collider's world box.
struct Footprint {
  std::string name;
  float x0, x1, z0, z1;
  // Ground distance from p to the box, 0 inside it. For a box of x 0..10 and z 0..4, the point
  // (13, 8) gives dx 3 and dz 4, so 5.
  float Distance(const Vec3& p) const {
    float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::hypot(dx, dz);
  }
};

// One district loaded, its markers and buildings read out and its mesh baked,
// kept for all the cases of the suite: the bake is the slow part.
struct Baked {
  std::vector<std::string> errors;
  std::map<std::string, Vec3> plan;
  std::vector<Footprint> buildings;
  engine::NavMesh mesh;
  // Stays BuildFailed when Bake returns early, which makes SetUp stop the case.
  engine::NavStatus status = engine::NavStatus::BuildFailed;
  // The masks limit which areas a path may cross; the ids below are compared with the area of a
  // sampled point.
  uint32_t roads = 0, walkable = 0;
  uint8_t roadArea = 0, walkArea = 0;
};

// Walks the whole tree under t, recording markers and building footprints in world space. A
// repeated marker name keeps its first position and adds an error, which SetUp reports.
void Collect(engine::Transform* t, Baked& out, int buildingLayer) {
  const std::string& n = t->name();
  if (n.rfind("Plan_", 0) == 0 && !out.plan.emplace(n, t->position()).second)
    out.errors.push_back("marker name used twice: " + n);
  engine::GameObject* g = t->gameObject();
  if (auto* box = g->GetComponent<engine::BoxCollider>(); box && g->layer() == buildingLayer) {
    const Vec3 half = box->Size() * 0.5f;
    // Starts inside out, so the first corner sets all four bounds.
    Footprint f{n, 1e9f, -1e9f, 1e9f, -1e9f};
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        // Corners go through the transform because a building may be turned. The result is the
        // world-aligned box around them: a 10 by 10 m building turned 45 degrees gets about 14.1 m
        // a side, so distances to it come out short rather than long.
        Vec3 c = t->TransformPoint(box->Center() + Vec3(sx * half.x, 0, sz * half.z));
        f.x0 = std::min(f.x0, c.x), f.x1 = std::max(f.x1, c.x), f.z0 = std::min(f.z0, c.z), f.z1 = std::max(f.z1, c.z);
      }
    out.buildings.push_back(f);
  }
  for (engine::Transform* c : t->children()) Collect(c, out, buildingLayer);
}

// Loads and bakes a district on first request and returns the same result afterwards. The slot is
// filled before the work starts, so a failed load is remembered too and not retried for every
// case. The result holds copies of names and positions, since the objects they came from die with
// the local runtime.
const Baked& Bake(const std::string& file) {
  static std::map<std::string, std::unique_ptr<Baked>> cache;
  auto& slot = cache[file];
  if (slot) return *slot;
  slot = std::make_unique<Baked>();
  Baked& b = *slot;
  engine::EngineSetup setup({.assets = TURF_SOURCE_DIR "/assets", .navigation = false});
  if (!setup.ok() || !setup.navSettings()) {
    b.errors.push_back("the engine's assets did not load");
    return b;
  }
  const engine::NavSettings& settings = *setup.navSettings();
  settings.AreaMask({"Road"}, &b.roads);
  settings.AreaMask({"Walkable"}, &b.walkable);
  settings.AreaId("Road", &b.roadArea);
  settings.AreaId("Walkable", &b.walkArea);
  // Declared after setup so that it is destroyed first, while the database whose prototypes the
  // objects were copied from still exists.
  engine::Runtime rt;
  const std::string path = "templates/district/" + file;
  engine::LoadContext ctx(path, &setup.db());
  auto tmpl = setup.db().LoadTemplate(path, ctx);
  for (auto& e : ctx.errors()) b.errors.push_back(e);
  if (!tmpl || !tmpl->root()) return b;
  engine::GameObject* root = engine::Instantiate(tmpl->root());
  if (!root) {
    b.errors.push_back("the template made no object");
    return b;
  }
  Collect(root->transform(), b, engine::LayerMask::NameToLayer("Building"));
  std::vector<std::string> problems;
  engine::NavGeometry geometry = engine::CollectSceneNavGeometry(*rt.activeScene(), settings, &problems);
  for (auto& p : problems) b.errors.push_back(p);
  const std::string cacheDir = (std::filesystem::temp_directory_path() / "turf-test-navcache").string();
  // The folder has a fixed name and so outlasts the process; the file's stem, such as level02,
  // keeps the districts apart in it.
  b.status = b.mesh.LoadOrBake(geometry, settings, cacheDir, std::filesystem::path(file).stem().string()).status;
  return b;
}

class DistrictPlan : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    baked = &Bake(GetParam());
    for (auto& e : baked->errors) ADD_FAILURE() << e;
    // A fatal failure here keeps the test body from running, so the bodies can use the mesh and
    // look up Plan_Base0_Front with at() unchecked.
    ASSERT_EQ(baked->status, engine::NavStatus::Ok);
    ASSERT_TRUE(baked->plan.count("Plan_Base0_Front")) << "no marker in front of the player's base";
  }
  // Markers whose names start with prefix, in the map's text order. The route and walk checks take
  // that order as the order of travel, and in it a 10 sorts before a 2.
  std::vector<std::pair<std::string, Vec3>> Named(const std::string& prefix) const {
    std::vector<std::pair<std::string, Vec3>> out;
    for (auto& [name, at] : baked->plan)
      if (name.rfind(prefix, 0) == 0) out.emplace_back(name, at);
    return out;
  }
  // A path on `mask` from `from` that is whole and ends at `to`.
  ::testing::AssertionResult Walks(const Vec3& from, const Vec3& to, uint32_t mask) const {
    engine::NavPath path;
    if (!baked->mesh.CalculatePath(from, to, mask, &path) || path.corners.empty())
      return ::testing::AssertionFailure() << "no path";
    if (path.status != engine::NavPathStatus::Complete)
      return ::testing::AssertionFailure() << "the path stops " << Across(path.corners.back(), to) << " m short";
    // A whole path does not by itself prove where it ends, so the last corner is measured against
    // the target as well.
    if (Across(path.corners.back(), to) > 0.3f)
      return ::testing::AssertionFailure() << "the path ends " << Across(path.corners.back(), to) << " m away";
    return ::testing::AssertionSuccess();
  }
  const Baked* baked = nullptr;
};

TEST_P(DistrictPlan, EveryPointOfThePlanIsReachableFromThePlayersBase) {
  const Vec3 from = baked->plan.at("Plan_Base0_Front");
  for (const char* kind : {"Plan_Base", "Plan_Bank", "Plan_Post", "Plan_Money", "Plan_Open", "Plan_Route", "Plan_Walk"})
    EXPECT_FALSE(Named(kind).empty()) << "no " << kind << " marker";
  for (auto& [name, at] : baked->plan) {
    engine::NavMeshHit hit;
    ASSERT_TRUE(baked->mesh.SamplePosition(at, 1.0f, engine::kNavAllAreas, &hit)) << name;
    // The search reaches 1 m, so a marker half a metre inside a wall would still find ground; the
    // small offset allowed here is what rejects it.
    EXPECT_LT(Across(hit.position, at), 0.1f) << name << " is not on open ground";
    EXPECT_TRUE(Walks(from, at, engine::kNavAllAreas)) << name;
  }
}

TEST_P(DistrictPlan, TheTrucksLoopKeepsToRoadsAndCitizensToPavements) {
  const auto route = Named("Plan_Route");
  ASSERT_GE(route.size(), 3u);
  for (size_t k = 0; k < route.size(); ++k) {
    const auto& [name, at] = route[k];
    engine::NavMeshHit hit;
    ASSERT_TRUE(baked->mesh.SamplePosition(at, 0.5f, engine::kNavAllAreas, &hit)) << name;
    EXPECT_EQ(hit.area, baked->roadArea) << name << " is not on a road";
    // The index wraps, so the last marker must also lead back to the first: with three markers, k
    // = 2 goes to route[0].
    EXPECT_TRUE(Walks(at, route[(k + 1) % route.size()].second, baked->roads)) << name << " to the next, on roads";
  }
  // Each walk's corners in order (Plan_WalkK_1..4), on the pavement and joined without a road.
  std::map<std::string, std::vector<Vec3>> walks;
  // The search starts after "Plan_", so Plan_Walk3_2 is cut at its second underscore and filed
  // under Plan_Walk3. Corners keep their name order within each walk.
  for (auto& [name, at] : Named("Plan_Walk")) walks[name.substr(0, name.find('_', 5))].push_back(at);
  ASSERT_GE(walks.size(), 2u);
  for (auto& [walk, corners] : walks) {
    // Fatal, because the wrap below counts on exactly four corners.
    ASSERT_EQ(corners.size(), 4u) << walk;
    for (size_t k = 0; k < corners.size(); ++k) {
      engine::NavMeshHit hit;
      ASSERT_TRUE(baked->mesh.SamplePosition(corners[k], 0.5f, engine::kNavAllAreas, &hit)) << walk;
      EXPECT_EQ(hit.area, baked->walkArea) << walk << " corner " << k + 1 << " is not on the pavement";
      EXPECT_TRUE(Walks(corners[k], corners[(k + 1) % 4], baked->walkable)) << walk << " leg " << k + 1;
    }
  }
}

TEST_P(DistrictPlan, OpenSpotsStandClearOfBuildings) {
  const auto spots = Named("Plan_Open");
  EXPECT_GE(spots.size(), 8u);
  // Without this, a district with no buildings found would pass the loop below unchecked.
  ASSERT_FALSE(baked->buildings.empty());
  // A spot inside a footprint has distance 0 and fails like one that is too close.
  for (auto& [name, at] : spots)
    for (const Footprint& f : baked->buildings)
      EXPECT_GE(f.Distance(at), 3.95f) << name << " is " << f.Distance(at) << " m from " << f.name;
}

// Searches outwards from the polygon under the player's base and expects none left over, so that
// no agent can be placed on ground it cannot leave.
TEST_P(DistrictPlan, NavigationMeshIsOneConnectedPiece) {
  engine::NavMeshHit start;
  ASSERT_TRUE(baked->mesh.SamplePosition(baked->plan.at("Plan_Base0_Front"), 1.0f, engine::kNavAllAreas, &start));
  const nav_test::CutOff cut = nav_test::CutOffPolygons(baked->mesh, start.polyRef);
  ASSERT_GT(cut.polygons, 0u);
  // The message is built only when the check fails, so first[0] exists whenever it is read.
  EXPECT_TRUE(cut.first.empty()) << cut.first.size() << " of " << cut.polygons << " polygons cut off, the first near ("
                                 << cut.first[0].x << ", " << cut.first[0].z << ")";
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  return std::filesystem::path(info.param).stem().string();
}

// The folder is read when the tests are registered, so a new level file gets its cases without a
// change here.
INSTANTIATE_TEST_SUITE_P(Generated, DistrictPlan, ::testing::ValuesIn(GeneratedDistricts()), CaseName);

}  // namespace
