#include <gtest/gtest.h>

#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Ground 40 x 40 on "Ground", a wall across the middle with a gap at one end,
// a moving crate that must stay out of the mesh.
void BuildLevel(Scene& scene) {
  auto* ground = GameObject::CreateIn(&scene, "Ground");
  ground->SetLayer(LayerMask::NameToLayer("Ground"));
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  auto* wall = GameObject::CreateIn(&scene, "Wall");
  wall->transform()->SetPosition({-4, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {32, 2, 1};
  auto* crate = GameObject::CreateIn(&scene, "Crate");
  crate->transform()->SetPosition({10, 0.5f, 10});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  auto* walker = GameObject::CreateIn(&scene, "Walker");
  walker->transform()->SetPosition({-15, 0, -8});
  walker->AddComponent<NavMeshAgent>();
}

}  // namespace

TEST(SceneNavigation, CollectsGroundAsQuadsAndStaticSolidsAsBoxes) {
  Runtime rt;
  BuildLevel(*rt.activeScene());
  NavSettings settings;
  auto geometry = CollectSceneNavGeometry(*rt.activeScene(), settings, nullptr);
  ASSERT_EQ(geometry.quads.size(), 1u);
  EXPECT_FLOAT_EQ(geometry.quads[0].centre.y, 0.0f);  // the top face of the ground box
  EXPECT_EQ(geometry.quads[0].size, Vec2(40, 40));
  ASSERT_EQ(geometry.boxes.size(), 1u);  // the crate moves, so only the wall blocks
  EXPECT_EQ(geometry.boxes[0].halfExtents, Vec3(16, 1, 0.5f));
}

TEST(SceneNavigation, LevelLoadBakesAndAgentWalksRoundTheWall) {
  Runtime rt;
  SceneNavigationConfig config;
  ConfigureSceneNavigation(&config);
  rt.SetBuildList({{"walls", "walls.json"}});
  rt.SetSceneBuilder([](Scene& s, const BuildEntry&) {
    BuildLevel(s);
    return true;
  });
  ASSERT_TRUE(rt.LoadSceneNow(0));
  ConfigureSceneNavigation(nullptr);
  auto* agent = FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  agent->SetDestination({-15, 0, 8});  // straight across is blocked by the wall
  float minX = 0;
  rt.StepUntil(
      [&] {
        minX = std::max(minX, agent->transform()->position().x);
        return math::Distance(agent->transform()->position(), Vec3(-15, 0, 8)) < 0.5f;
      },
      60 * 30);
  EXPECT_LT(math::Distance(agent->transform()->position(), Vec3(-15, 0, 8)), 0.5f);
  EXPECT_GT(minX, 11.5f);  // it went round the end of the wall at x = 12
}

TEST(SceneNavigation, UnknownAreaIsReportedWithTheObjectPath) {
  Runtime rt;
  auto* road = GameObject::Create("Road");
  road->SetLayer(LayerMask::NameToLayer("Ground"));
  road->AddComponent<BoxCollider>();
  road->AddComponent<NavMeshArea>()->area = "Lava";
  std::vector<std::string> problems;
  CollectSceneNavGeometry(*rt.activeScene(), NavSettings{}, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "Road: area \"Lava\" is not in navigation.json");
}

// Regression: a building was baked as a hollow shell, and the ground inside
// it became a walled-in room of its own that agents could snap into.
TEST(SceneNavigation, GroundInsideABuildingIsNotWalkable) {
  Runtime rt;
  auto* ground = GameObject::Create("Ground");
  ground->SetLayer(LayerMask::NameToLayer("Ground"));
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  auto* house = GameObject::Create("House");
  house->transform()->SetPosition({0, 3, 0});
  house->transform()->SetRotation(math::Euler(0, 30, 0));
  house->AddComponent<BoxCollider>()->size = {10, 6, 10};
  NavSettings settings;
  NavMesh mesh;
  ASSERT_EQ(mesh.Bake(CollectSceneNavGeometry(*rt.activeScene(), settings, nullptr), settings, "t"),
            NavStatus::Ok);
  NavMeshHit hit;
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 2.0f, kNavAllAreas, &hit)) << "inside the house";
  EXPECT_TRUE(mesh.SamplePosition({15, 0, 15}, 0.5f, kNavAllAreas, &hit)) << "the street";
}
