// Target choice and firing of the shooting combat, in small scenes on the
// real collision world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/enemy_health.h"
#include "game/combat/shoot_combat.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Only the test that needs a fallen enemy to stay in the scene loads this; the other enemies have
// no body and vanish soon after death.
const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

// The tests call the gun's choice and Attack directly, so no input or movement code takes part.
// Objects are placed first, then one Step runs before the first question is asked.
class ShootCombatTest : public ::testing::Test {
 protected:
  engine::Runtime rt;

  // Sets only sight and masks. Damage and rate of fire keep the component's defaults, which the
  // firing tests rely on: 35 points and one shot a second.
  ShootCombat* MakeShooter(Vec3 at, const char* layer = "Player", const char* tag = "Player") {
    GameObject* g = GameObject::Create("Shooter");
    g->transform()->SetPosition(at);
    g->SetLayer(Layer(layer));
    g->SetTag(tag);
    auto* gun = g->AddComponent<ShootCombat>();
    gun->sightRange = 20;
    gun->whatIsEnemy = engine::LayerMask::GetMask({"EnemyLayer"});
    gun->whatIsObstacle = engine::LayerMask::GetMask({"Building"});
    return gun;
  }

  // An enemy body with a capsule-sized box, optionally inside a squad container.
  GameObject* MakeEnemy(const char* name, Vec3 at, engine::Transform* squad = nullptr,
                        const char* tag = "Untagged", int hp = 100) {
    GameObject* g = GameObject::Create(name, squad);
    g->transform()->SetPosition(at);
    g->SetLayer(Layer("EnemyLayer"));
    g->SetTag(tag);
    g->AddComponent<engine::BoxCollider>();
    g->AddComponent<EnemyHealth>()->healthPoints = hp;
    return g;
  }

  // The box is 4 wide, 4 high and only 0.5 deep along z, so it blocks a shot fired along the z
  // axis without reaching the shooter or the target.
  void MakeWall(Vec3 at) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition(at);
    wall->SetLayer(Layer("Building"));
    wall->AddComponent<engine::BoxCollider>()->size = Vec3(4, 4, 0.5f);
  }

  // Runs the choice the way the gun sees the world. The transforms are synced first because
  // objects were placed by hand and the overlap query works on collider positions. Range and mask
  // come from the gun's accessors, so a layer it has dropped from its mask is not searched either.
  engine::Transform* Choose(ShootCombat* gun) {
    engine::Physics::SyncTransforms();
    auto near = engine::Physics::OverlapSphere(gun->transform()->position(), gun->SightRange(),
                                               gun->WhatIsEnemy());
    return gun->GetClosestEnemy(near);
  }
};

TEST_F(ShootCombatTest, ClosestReachableEnemyIsChosen) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  // The farther enemy is created first, so picking the first candidate instead of the closest
  // would fail.
  GameObject* far = MakeEnemy("Far", Vec3(0, 0, 8));
  GameObject* near = MakeEnemy("Near", Vec3(3, 0, 0));
  rt.Step();
  EXPECT_EQ(Choose(gun), near->transform());
  EXPECT_FALSE(gun->IsNotReachable());
  (void)far;
}

TEST_F(ShootCombatTest, FirstOfEqualDistancesWins) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  // Both stand 4 away on opposite sides. Distance cannot decide, and the one created first has to
  // win.
  GameObject* first = MakeEnemy("First", Vec3(4, 0, 0));
  MakeEnemy("Second", Vec3(-4, 0, 0));
  rt.Step();
  EXPECT_EQ(Choose(gun), first->transform());
}

TEST_F(ShootCombatTest, LeaderInsideHisSquadIsSkippedUntilAlone) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  GameObject* squad = GameObject::Create("Squad");
  // The leader is much nearer, 2 against 6, so only the squad rule can make the gun prefer the
  // soldier.
  GameObject* leader = MakeEnemy("RivalLeader", Vec3(2, 0, 0), squad->transform(), "PlayerLeader");
  GameObject* soldier = MakeEnemy("Soldier", Vec3(6, 0, 0), squad->transform());
  rt.Step();
  EXPECT_EQ(Choose(gun), soldier->transform());

  soldier->GetComponent<EnemyHealth>()->TakeDamage(1000);  // leaves the squad at once
  // Time for the bodiless soldier to be removed, so that he is no candidate himself. The squad
  // then has one child, the leader, who becomes a fair target.
  rt.StepFrames(2);
  EXPECT_EQ(squad->transform()->childCount(), 1);
  EXPECT_EQ(Choose(gun), leader->transform());
}

TEST_F(ShootCombatTest, OnlySquadLeaderNearMeansNoTarget) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  GameObject* squad = GameObject::Create("Squad");
  MakeEnemy("RivalLeader", Vec3(2, 0, 0), squad->transform(), "PlayerLeader");
  // At 30 he is beyond the sight range of 20, yet he still counts as a squad member, so the leader
  // stays protected and nothing is left to choose.
  GameObject* soldier = MakeEnemy("Soldier", Vec3(0, 0, 30), squad->transform());  // out of sight
  rt.Step();
  EXPECT_EQ(Choose(gun), nullptr);
  (void)soldier;
}

// Blocked candidates: ordinary shooters pass them by, leaders take them
// anyway, except the player's leader facing a squad member.
TEST_F(ShootCombatTest, CoverRulesDependOnTheShooter) {
  struct Case {
    const char* tag;
    const char* layer;
    bool targetInSquad;
    bool expectChosen;
  };
  // Read together, the last two rows isolate the exception: same shooter, same wall, and only the
  // target's squad membership changes the answer.
  const Case cases[] = {
      {"Player", "Player", false, false},           {"PlayerLeader", "EnemyLayer 2", false, true},
      {"PlayerLeader", "EnemyLayer 2", true, true}, {"PlayerLeader", "Player", false, true},
      {"PlayerLeader", "Player", true, false},
  };
  for (const Case& c : cases) {
    rt.NewScene();
    ShootCombat* gun = MakeShooter(Vec3(0), c.layer, c.tag);
    // Stands at z = 3, halfway between the shooter at 0 and the target at 6.
    MakeWall(Vec3(0, 1, 3));
    engine::Transform* squad = nullptr;
    if (c.targetInSquad) {
      squad = GameObject::Create("Squad")->transform();
      // Gives the squad a second member. At 40 he is out of sight, so he can never be the one
      // chosen.
      MakeEnemy("Mate", Vec3(0, 0, 40), squad);
    }
    GameObject* target = MakeEnemy("Behind", Vec3(0, 0, 6), squad);
    rt.Step();
    engine::Transform* chosen = Choose(gun);
    EXPECT_EQ(chosen == target->transform(), c.expectChosen) << c.tag << " on " << c.layer;
    // Holds in each row: a leader who takes the blocked target anyway still reports it as not
    // reachable.
    EXPECT_TRUE(gun->IsNotReachable()) << c.tag << " on " << c.layer;
  }
}

TEST_F(ShootCombatTest, OwnLayerIsNeverAnEnemy) {
  ShootCombat* gun = MakeShooter(Vec3(0), "EnemyLayer", "Untagged");
  // The mask names the shooter's own layer on purpose. After the first Step the accessor must no
  // longer contain it, while the Player layer stays.
  gun->whatIsEnemy = engine::LayerMask::GetMask({"EnemyLayer", "Player"});
  MakeEnemy("SameSide", Vec3(2, 0, 0));
  rt.Step();
  EXPECT_FALSE(gun->WhatIsEnemy().Contains(Layer("EnemyLayer")));
  EXPECT_TRUE(gun->WhatIsEnemy().Contains(Layer("Player")));
  EXPECT_EQ(Choose(gun), nullptr);
}

TEST_F(ShootCombatTest, HitLandsAfterFlightTimeAndCooldownLimitsRate) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  GameObject* enemy = MakeEnemy("Enemy", Vec3(3, 0, 0), nullptr, "Untagged", 1000);
  auto* hp = enemy->GetComponent<EnemyHealth>();
  rt.Step();
  // 2 s of calls every frame: shots at 0 and 1 s (and one just at 2 s at the most).
  for (int f = 0; f < 119; ++f) {
    gun->Attack(enemy->transform());
    if (f == 0) {
      EXPECT_EQ(hp->HealthPoints(), 1000) << "the hit waits for the projectile";
    }
    rt.Step();
  }
  EXPECT_EQ(hp->HealthPoints(), 1000 - 2 * 35);
}

TEST_F(ShootCombatTest, ShotInFlightStillLandsOnTargetKilledMeanwhile) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  GameObject* enemy = MakeEnemy("Enemy", Vec3(3, 0, 0), nullptr, "Untagged", 50);
  // A body, so the fallen enemy stays while his death plays.
  ASSERT_TRUE(enemy->AddComponent<engine::Animator>()->LoadController(kPeople));
  auto* hp = enemy->GetComponent<EnemyHealth>();
  rt.Step();
  gun->Attack(enemy->transform());
  // The projectile is already on its way when this hit takes the points from 50 to 0.
  hp->TakeDamage(50);  // another shooter's hit
  ASSERT_TRUE(hp->IsKilled());
  rt.StepFrames(10);
  // The late shot still takes its 35 from zero, so the flight must not be cancelled by the
  // target's death.
  EXPECT_EQ(hp->HealthPoints(), -35);
  EXPECT_EQ(gun->_enemyHealth.get(), nullptr) << "a dead target's health is forgotten";
}

TEST_F(ShootCombatTest, CooldownEndsEvenWhileTheShooterWasSwitchedOff) {
  ShootCombat* gun = MakeShooter(Vec3(0));
  GameObject* enemy = MakeEnemy("Enemy", Vec3(3, 0, 0), nullptr, "Untagged", 1000);
  rt.Step();
  gun->Attack(enemy->transform());
  EXPECT_TRUE(gun->isAlreadyAttacked);
  gun->gameObject()->SetActive(false);
  // 90 frames are 1.5 s, longer than the cooldown of one second.
  rt.StepFrames(90);
  gun->gameObject()->SetActive(true);
  // Checked without a Step after switching back on: the cooldown has to have ended during the
  // pause, not to resume now.
  EXPECT_FALSE(gun->isAlreadyAttacked);
}

}  // namespace
