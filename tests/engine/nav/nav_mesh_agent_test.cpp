/*
 * Puts NavMeshAgent components on game objects in a running scene and checks that transform and
 * navigation crowd keep in step. The fixture loads the wall level into the scene's
 * NavigationSystem, Spawn adds an agent, and the tests give it a destination, step frames and read
 * the transform. Position flows both ways: the agent moves the transform, and a transform moved
 * from outside carries the agent along. The tests without the fixture cover an agent added before
 * the load, one placed off the mesh, and the registered field names.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/type_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_test_world.h"
#include "engine/platform/log.h"

namespace {

using engine::GameObject;
using engine::NavigationSystem;
using engine::NavMeshAgent;
using engine::NavStatus;
using engine::Vec3;

float Flat(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

class NavAgentScene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = rt.NewScene("wall");
    nav = &scene->System<NavigationSystem>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a scene
    // without a mesh.
    ASSERT_EQ(nav->Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "wall").status,
              NavStatus::Ok);
  }
  NavMeshAgent* Spawn(const Vec3& at, float speed = 4) {
    GameObject* g = GameObject::Create("soldier");
    // The position must be set before the component is added: the agent is placed on the mesh
    // right then, as the tests find it there without a step.
    g->transform()->SetPosition(at);
    auto* a = g->AddComponent<NavMeshAgent>();
    a->SetSpeed(speed);
    return a;
  }
  engine::Runtime rt;
  engine::Scene* scene = nullptr;
  NavigationSystem* nav = nullptr;
};

TEST_F(NavAgentScene, TransformWalksRoundTheWallAndFacesItsWay) {
  NavMeshAgent* a = Spawn({0, 0, -5});
  ASSERT_TRUE(a->IsOnNavMesh());
  ASSERT_TRUE(a->SetDestination({0, 0, 5}));
  engine::Transform* t = a->transform();
  bool inWall = false;
  float fastest = 0;
  // The predicate also samples wall contact and top speed while it waits for arrival. The limit of
  // 60 * 30 frames is 30 seconds.
  int frames = rt.StepUntil(
      [&] {
        Vec3 p = t->position();
        inWall = inWall || (std::abs(p.x) < 10 && std::abs(p.z) < 0.5f);
        fastest = std::max(fastest, Flat(a->Velocity()));
        return Flat(p - Vec3(0, 0, 5)) < 0.1f;
      },
      60 * 30);
  ASSERT_GT(frames, 0) << "stuck at " << t->position().x << ", " << t->position().z;
  EXPECT_FALSE(inWall);
  EXPECT_LE(fastest, 4.0f + 1e-3f);
  // The shortest way bends round a wall end at x = ±10: two legs of sqrt(10² + 5²) = 11.18 m,
  // 22.36 m in all, or about 5.6 s at 4 m/s. A quicker arrival means a shortcut or too much speed.
  EXPECT_GT(frames / 60.0f, 2 * std::sqrt(125.0f) / 4.0f - 0.2f);
  EXPECT_NEAR(t->position().y, 0.0f, 0.2f);
  // Arriving does not drop the path, so HasPath alone cannot tell a walking agent from one at its
  // goal.
  EXPECT_TRUE(a->HasPath());
  EXPECT_LT(a->RemainingDistance(), 0.1f);
}

TEST_F(NavAgentScene, FacingTurnsAtTheAngularSpeed) {
  NavMeshAgent* a = Spawn({-15, 0, 5});
  a->SetAngularSpeed(90);
  a->transform()->SetRotation(engine::math::Euler(0, 0, 0));  // facing +z
  a->SetDestination({-15, 0, 15});
  rt.StepFrames(30);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 0.0f, 1.0f);
  a->SetDestination({5, 0, a->transform()->position().z});  // now to +x: yaw 90
  rt.StepFrames(31);  // 0.5 s at 90°/s: not yet round, moving all the while
  float yaw = a->transform()->eulerAngles().y;
  EXPECT_GT(yaw, 20.0f);
  // 90°/s is 1.5° a frame, so 31 frames allow at most 46.5°, about half of the turn to 90°.
  EXPECT_LE(yaw, 31 * 1.5f + 0.1f);
  rt.StepFrames(120);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 6.0f);  // it still veers back to its line

  a->SetAngularSpeed(0);  // the soldiers' "stop turning with the path"
  a->transform()->SetRotation(engine::math::Euler(0, 200, 0));
  a->SetDestination({-15, 0, 15});
  rt.StepFrames(60);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 200.0f, 0.5f);
}

TEST_F(NavAgentScene, OutsideMoveOfTheTransformIsFollowed) {
  NavMeshAgent* a = Spawn({-15, 0, 5});
  a->SetDestination({15, 0, 5});
  rt.StepFrames(30);
  // A tween carries it a little sideways: the agent carries on from there.
  Vec3 p = a->transform()->position();
  a->transform()->SetPosition(p + Vec3(0, 0, 1.0f));
  rt.Step();
  // The shift from z = 5 to 6 must hold in both the transform and the agent; otherwise one would
  // pull the other back. The tolerance leaves room for a frame of walking, at most 4 / 60 = 0.07
  // m.
  EXPECT_NEAR(a->transform()->position().z, 6.0f, 0.15f);
  EXPECT_NEAR(a->NextPosition().z, 6.0f, 0.15f);
  // A teleport across the level: followed too, and it still goes where it went.
  a->transform()->SetPosition({10, 0, -10});
  rt.Step();
  EXPECT_LT(Flat(a->transform()->position() - Vec3(10, 0, -10)), 0.2f);
  // No new SetDestination follows the teleport, so arriving at (15, 5) shows that the old
  // destination was kept.
  int frames = rt.StepUntil(
      [&] { return Flat(a->transform()->position() - Vec3(15, 0, 5)) < 0.2f; }, 60 * 20);
  EXPECT_GT(frames, 0);
}

TEST_F(NavAgentScene, SwitchingOffLeavesTheCrowdAndOnComesBackWithNoPath) {
  NavMeshAgent* a = Spawn({-15, 0, 5});
  a->SetDestination({15, 0, 5});
  rt.StepFrames(20);
  EXPECT_EQ(nav->crowd().AgentCount(), 1);
  a->SetEnabled(false);
  // The agent leaves the crowd within the SetEnabled call itself; no step is needed.
  EXPECT_EQ(nav->crowd().AgentCount(), 0);
  EXPECT_FALSE(a->IsOnNavMesh());
  Vec3 held = a->transform()->position();
  rt.StepFrames(20);
  EXPECT_EQ(a->transform()->position(), held);

  a->transform()->SetPosition({-15, 0, -10});
  a->SetEnabled(true);
  EXPECT_EQ(nav->crowd().AgentCount(), 1);
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_FALSE(a->HasPath());
  rt.StepFrames(20);
  // Re-enabling places the agent where the transform now is. Had the old destination survived, it
  // would have walked off during these 20 frames.
  EXPECT_LT(Flat(a->transform()->position() - Vec3(-15, 0, -10)), 0.05f);
  // Deactivating the object does the same.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(nav->crowd().AgentCount(), 0);
}

TEST_F(NavAgentScene, StoppedWarpedAndPausedAgentsStandStill) {
  NavMeshAgent* a = Spawn({-15, 0, 5});
  a->SetDestination({15, 0, 5});
  rt.StepFrames(30);
  a->SetIsStopped(true);
  rt.StepFrames(60);
  // Sampled a second after the stop, so that braking is over before standing still is measured.
  Vec3 held = a->transform()->position();
  rt.StepFrames(10);
  EXPECT_LT(Flat(a->transform()->position() - held), 1e-3f);
  a->SetIsStopped(false);

  ASSERT_TRUE(a->Warp({0, 0, -8}));
  EXPECT_LT(Flat(a->transform()->position() - Vec3(0, 0, -8)), 0.05f);
  EXPECT_FALSE(a->Warp({300, 0, 300}));

  engine::Time::SetTimeScale(0);
  held = a->transform()->position();
  rt.StepFrames(30);
  EXPECT_EQ(a->transform()->position(), held);
  engine::Time::SetTimeScale(1);
  rt.StepFrames(30);
  // The destination was set only once, at the top, so moving again shows that it outlived the
  // stop, both warps and the pause.
  EXPECT_GT(Flat(a->transform()->position() - held), 0.5f);
}

TEST(NavAgent, EnabledBeforeTheBakeIsPlacedByTheLoad) {
  engine::Runtime rt;
  engine::Scene* scene = rt.NewScene("late");
  GameObject* g = GameObject::Create("guard");
  g->transform()->SetPosition({3, 0, 3});
  auto* a = g->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a->IsOnNavMesh());
  {
    // The capture spans only the refused call, and comparing whole lists demands exactly one
    // warning, naming the object.
    engine::LogCapture capture;
    EXPECT_FALSE(a->SetDestination({0, 0, 8}));
    EXPECT_EQ(capture.Lines(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "NAV: guard: SetDestination on an agent that is not on the navigation mesh"});
  }
  auto& nav = scene->System<NavigationSystem>();
  ASSERT_EQ(nav.Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "late").status,
            NavStatus::Ok);
  // No frame runs between the load and this check: Load itself places agents that were already
  // waiting.
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_TRUE(a->SetDestination({0, 0, 8}));
  engine::NavMeshHit hit;
  EXPECT_TRUE(NavigationSystem::SamplePosition({2, 0, 2}, &hit, 1.0f, engine::kNavAllAreas));
  // Same point and radius as the hit above, but a mask of 0 admits no area, so nothing can match.
  EXPECT_FALSE(NavigationSystem::SamplePosition({2, 0, 2}, &hit, 1.0f, 0));
}

TEST(NavAgent, PlacedOffTheMeshWarnsOnceAndStaysPut) {
  engine::Runtime rt;
  engine::Scene* scene = rt.NewScene("island");
  ASSERT_EQ(scene->System<NavigationSystem>()
                .Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "island")
                .status,
            NavStatus::Ok);
  // Capturing starts before the component is added because placement itself warns. The refused
  // SetDestination and the three frames after it must add no further line.
  engine::LogCapture capture;
  GameObject* g = GameObject::Create("lost");
  g->transform()->SetPosition({100, 0, 100});
  auto* a = g->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  rt.StepFrames(3);
  EXPECT_EQ(g->transform()->position(), Vec3(100, 0, 100));
  EXPECT_EQ(capture.Lines(engine::LogLevel::Warning),
            std::vector<std::string>{
                "NAV: lost: no navigation mesh near (100, 0, 100); the agent stays off the mesh"});
}

TEST(NavAgent, RegisteredForSceneFiles) {
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find("NavMeshAgent");
  ASSERT_NE(info, nullptr);
  std::vector<std::string> names;
  for (const auto& f : info->fields) names.push_back(f.name);
  // Fields are looked up by their registered strings, so renaming one there fails here although
  // the code still compiles.
  for (const char* n : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius",
                        "height", "areaMask"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

}  // namespace
