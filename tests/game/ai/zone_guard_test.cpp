// Zone guards: soldiers before the leader, the leader shot from the post and
// forgotten out of range, and a hit on a target someone else killed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "game/ai/enemy_ai_controller.h"
#include "game/combat/health.h"
#include "tests/engine/nav/nav_test_world.h"
#include "tests/game/ai/counting_health.h"

namespace {

using engine::GameObject;
using engine::Vec3;

using ai_test::CountingHealth;

class ZoneGuard : public ::testing::Test {
 protected:
  engine::Runtime rt;
  EnemyAIController* guard = nullptr;
  engine::NavMeshAgent* agent = nullptr;

  void SetUp() override {
    auto& nav = rt.activeScene()->System<engine::NavigationSystem>();
    ASSERT_EQ(nav.Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "guard").status,
              engine::NavStatus::Ok);
    auto* post = GameObject::Create("Post");
    auto* zone = GameObject::Create("Zone", post->transform());
    zone->SetTag("ProtectZone");
    zone->transform()->SetPosition({0, 0, -10});
    zone->transform()->SetLocalScale(Vec3(12));  // radius 6
    auto* guards = GameObject::Create("Guards", post->transform());
    auto* g = GameObject::Create("Guard", guards->transform());
    g->transform()->SetPosition({0, 0.1f, -10});
    agent = g->AddComponent<engine::NavMeshAgent>();
    guard = g->AddComponent<EnemyAIController>();
    guard->whatIsPlayer = engine::LayerMask::GetMask({"Player"});
    guard->attackRange = 3;
    guard->timeBetweenAttacks = 0.5f;
    guard->damage = 10;
  }
  CountingHealth* MakeFighter(const char* tag, Vec3 at, int hp = 100) {
    auto* g = GameObject::Create(tag);
    g->SetTag(tag);
    g->SetLayer(engine::LayerMask::NameToLayer("Player"));
    g->transform()->SetPosition(at);
    g->AddComponent<engine::SphereCollider>();
    auto* h = g->AddComponent<CountingHealth>();
    h->healthPoints = hp;
    return h;
  }
};

TEST_F(ZoneGuard, ChasesTheSoldierBeforeTheLeaderAndShootsTheLeaderFromThePost) {
  CountingHealth* leader = MakeFighter("PlayerLeader", {-4, 0, -10});
  CountingHealth* soldier = MakeFighter("Player", {4, 0, -14});
  rt.StepFrames(2);
  ASSERT_EQ(guard->player.get(), soldier->transform());
  EXPECT_LT(engine::math::Distance(agent->Destination(), {4, 0.1f, -14}), 0.5f);

  // The soldier leaves the zone: the leader is chosen, but not run at.
  soldier->transform()->SetPosition({30, 0, 10});
  guard->isTargetsSelected = false;
  guard->player.Reset();
  // Out of reach he is picked and forgotten by turns, and never run at.
  bool picked = false;
  for (int i = 0; i < 4; ++i) {
    rt.Step();
    picked = picked || guard->player.get() == leader->transform();
  }
  EXPECT_TRUE(picked);
  const Vec3 post = guard->transform()->position();
  rt.StepFrames(60);
  EXPECT_LT(engine::math::Distance(guard->transform()->position(), post), 0.2f);

  // Within reach the leader is shot from the post; farther, he is forgotten.
  leader->transform()->SetPosition({-2, 0, -10});
  rt.StepFrames(60);
  EXPECT_GT(leader->hits, 0);
  EXPECT_LT(engine::math::Distance(guard->transform()->position(), post), 0.2f);
  leader->transform()->SetPosition({-5.5f, 0, -10});
  rt.Step();
  EXPECT_FALSE(guard->player);
}

TEST_F(ZoneGuard, TargetKilledByAnotherBeforeTheHitTakesNothingAndIsDropped) {
  CountingHealth* soldier = MakeFighter("Player", {1.5f, 0, -10}, 100);
  rt.StepFrames(3);
  ASSERT_EQ(guard->player.get(), soldier->transform());
  ASSERT_TRUE(guard->isAlreadyAttacked) << "the shot is out";
  soldier->healthPoints = 0;
  soldier->isKilled = true;  // someone else's bullet; the dead leave the side's layer
  soldier->gameObject()->SetLayer(engine::LayerMask::NameToLayer("Default"));
  engine::LogCapture log;
  rt.StepFrames(40);
  EXPECT_EQ(soldier->hits, 0);
  EXPECT_EQ(soldier->healthPoints, 0);
  EXPECT_FALSE(guard->player);
  const auto lines = log.Lines(engine::LogLevel::Info);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ISKILLED!"), lines.end());
}

}  // namespace
