// Every level of the build walked on its own navigation mesh, as the game
// bakes it: from the player's joining zone to each rival base (its joining
// zone and its barracks) and to each bank's conquest box. A path must be
// whole and end at its goal, not at the nearest point it got to.
//
// The meshes come from a cache kept between runs in the temporary folder
// (keyed by content, so an edited level bakes afresh). TURF_LEVEL_ASSETS=DIR
// walks another assets folder (a generator's output before it is committed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/engine_setup.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/object_path.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "game/army/army_joiner.h"
#include "game/combat/barracks_support.h"
#include "game/economy/conquest.h"
#include "game/economy/win_lose_checker.h"
#include "game/levels/level_content_check.h"
#include "tests/content/shipped_levels.h"

namespace {

using engine::Vec3;

using level_test::ShippedLevel;

std::string CaseName(const ::testing::TestParamInfo<ShippedLevel>& info) {
  return info.param.Tag();
}

float Across(const Vec3& a, const Vec3& b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// A place to walk to, and how close to it the path must end.
struct Goal {
  std::string what;
  Vec3 at{0};
  float within = 0.3f;  ///< [m] across the ground, from `at`
};

// The middle of an object's trigger box (a joining zone).
bool ZoneMiddle(const engine::GameObject* g, Vec3* at) {
  for (const auto& comp : g->components())
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(comp.get());
        box && box->IsTrigger()) {
      *at = g->transform()->TransformPoint(box->Center());
      return true;
    }
  return false;
}

class LevelPaths : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(LevelPaths, LeadFromThePlayersBaseToEveryRivalBaseAndBank) {
  const ShippedLevel& level = GetParam();
  engine::EngineSetup setup({.assets = level_test::ShippedAssets(), .navigation = false});
  ASSERT_TRUE(setup.ok() && setup.navSettings());
  const engine::NavSettings& settings = *setup.navSettings();
  engine::Runtime rt;
  engine::Scene scene(level.name, level.path, level.index);
  scene.BeginBuild();
  engine::LoadContext load(level.path, &setup.db());
  ASSERT_TRUE(setup.db().BuildScene(scene, level.path, load)) << load.errors().front();

  const engine::NavGeometry geometry = engine::CollectSceneNavGeometry(scene, settings, nullptr);
  engine::NavMesh mesh;
  const std::string cache =
      (std::filesystem::temp_directory_path() / "turf-test-navcache").string();
  ASSERT_EQ(mesh.LoadOrBake(geometry, settings, cache, level.name).status, engine::NavStatus::Ok);

  Vec3 from(0);
  ASSERT_TRUE(LevelContentCheck::PlayerStart(scene, &from)) << "no player's base";
  std::vector<Goal> goals;
  const auto checkers = scene.FindObjectsOfType<WinLoseChecker>(true);
  ASSERT_EQ(checkers.size(), 1u);
  ASSERT_FALSE(checkers[0]->bases.empty());
  for (const auto& ref : checkers[0]->bases) {
    const engine::Transform* base = ref.get();
    ASSERT_NE(base, nullptr);
    const std::string name = engine::ObjectPath(base->gameObject());
    const ArmyJoiner* joiner = base->gameObject()->GetComponentInChildren<ArmyJoiner>(true);
    Vec3 zone(0);
    ASSERT_TRUE(joiner && ZoneMiddle(joiner->gameObject(), &zone)) << name << ": no joining zone";
    goals.push_back({name + " joining zone", zone});
    // The barracks is solid: the path ends at its wall, where the mesh stops.
    const auto* barracks = base->gameObject()->GetComponentInChildren<BarracksConsequnce>(true);
    ASSERT_NE(barracks, nullptr) << name;
    goals.push_back({name + " barracks", barracks->transform()->position(),
                     settings.crowd.targetSearchDistance});
  }
  const auto banks = scene.FindObjectsOfType<ConquerBuildingController>(true);
  ASSERT_FALSE(banks.empty());
  for (const ConquerBuildingController* bank : banks)
    goals.push_back({engine::ObjectPath(bank->gameObject()), bank->transform()->position()});

  for (const Goal& goal : goals) {
    SCOPED_TRACE(goal.what);
    engine::NavPath path;
    ASSERT_TRUE(mesh.CalculatePath(from, goal.at, engine::kNavAllAreas, &path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 2u);
    // Where the mesh takes the goal, and the path's end there.
    engine::NavMeshHit end;
    ASSERT_TRUE(mesh.FindDestination(goal.at, engine::kNavAllAreas, &end));
    EXPECT_LE(Across(end.position, goal.at), goal.within);
    EXPECT_LT(Across(path.corners.back(), end.position), 0.05f)
        << "the path stops " << Across(path.corners.back(), goal.at) << " m from its goal";
  }
}

INSTANTIATE_TEST_SUITE_P(Build, LevelPaths, ::testing::ValuesIn(level_test::ShippedLevels()),
                         CaseName);

}  // namespace
