// Defence structures in small scenes: the mortar's rockets land where their
// target stood and hurt whoever is in the blast then, never close to the
// mortar and only while its owner lives; the sniper post goes to the lone side
// standing at it once its soldier has fallen; the tower's gunner shoots what
// comes in sight (a machine-gun tower turning its top and spinning its barrel
// only while it fights).
#include <gtest/gtest.h>

#include "base_rig.h"
#include "engine/anim/animator.h"
#include "engine/core/layer_mask.h"
#include "engine/render/renderer.h"
#include "game/base/building_colorizing.h"
#include "game/base/defence.h"
#include "game/combat/conquer_tower_health.h"
#include "game/combat/enemy_health.h"
#include "game/combat/shoot_combat.h"
#include "game/combat/skin_team_color.h"

namespace base_test {
namespace {

using engine::GameObject;
using engine::Vec3;

int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }
engine::LayerMask Mask(const char* name) { return engine::LayerMask(1u << Layer(name)); }

// A unit of `layer` with a solid body and a health.
EnemyHealth* MakeUnit(const std::string& name, Vec3 at, const char* layer, int hp = 1000) {
  GameObject* g = GameObject::Create(name);
  g->SetLayer(Layer(layer));
  g->transform()->SetPosition(at);
  g->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* h = g->AddComponent<EnemyHealth>();
  h->healthPoints = hp;
  return h;
}

// The mortar stands 20 behind the origin, where the leader is placed. A target at (3, 0, 0) is 3
// from him but over 20 from the mortar, so the radius of 10 cannot be a limit measured from the
// mortar itself.
class Mortar : public BaseTest {
 protected:
  MinometController* mortar = nullptr;
  GameObject* marker = nullptr;

  void SetUp() override {
    BaseTest::SetUp();
    engine::LoadContext ctx("test", &db);
    engine::TemplateRef rocket;
    rocket.asset = db.LoadTemplate("rocket.json", ctx);
    ASSERT_TRUE(rocket);
    Place({0, 0, 0});
    marker = GameObject::Create("Marker");
    auto* sprite = marker->AddComponent<engine::SpriteRenderer>();
    marker->SetActive(false);
    mortar = MakeOff<MinometController>("Mortar", {0, 0, -20}, [&](MinometController& m) {
      m.gameObject()->SetLayer(Layer("Player"));
      m.rocketBullet = rocket;
      // Both sides go on the mask although the mortar is on Player itself. The first test expects
      // the leader to keep his 100 health, so the mortar has to drop its own layer from what is
      // set here.
      m._layerMask = engine::LayerMask(Mask("EnemyLayer").value | Mask("Player").value);
      m.radiusCircle.Reset(sprite);
      m.leaderUnit.Reset(leader.body);
      m.radius = 10;
    }, /*trigger=*/false);
    rt.Step();
  }
};

TEST_F(Mortar, RocketsHitWhoeverStandsInTheBlastWhenTheyLand) {
  EnemyHealth* target = MakeUnit("Target", {3, 0, 0}, "EnemyLayer");
  EnemyHealth* walker = MakeUnit("Walker", {40, 0, 0}, "EnemyLayer");
  // The wait is about 8 s: 7.9 s must stay short of it and the next 0.2 s must cross it, which
  // pins the shot to that gap.
  StepSeconds(7.9f);
  EXPECT_EQ(mortar->rocketsFired, 0);
  StepSeconds(0.2f);
  ASSERT_EQ(mortar->rocketsFired, 1);
  EXPECT_TRUE(marker->activeSelf());
  // The target runs off and another walks into the marked spot during the flight.
  target->transform()->SetPosition({30, 0, 0});
  // Half a unit from the marked x of 3, while the target is now 27 away. Damage follows who is
  // there at the landing: the walker loses 350, the target nothing.
  walker->transform()->SetPosition({3.5f, 0, 0});
  StepSeconds(1.6f);
  EXPECT_EQ(target->HealthPoints(), 1000);
  EXPECT_EQ(walker->HealthPoints(), 1000 - 350);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(GameObject::Find("Rocket"), nullptr);
  EXPECT_EQ(leader.health->HealthPoints(), 100) << "the mortar's own side is not on its mask";
}

TEST_F(Mortar, NothingCloseToTheMortarIsFiredAtAndTheWaitStartsOver) {
  Place({0, 0, -15});
  EnemyHealth* close = MakeUnit("Close", {0, 0, -18}, "EnemyLayer");
  StepSeconds(8.2f);
  EXPECT_EQ(mortar->rocketsFired, 0);
  close->transform()->SetPosition({0, 0, -8});
  // The shot was refused at about 8 s, so the next is due near 16. Here 8.2 + 7.5 = 15.7 s have
  // passed, and the last second goes beyond it. The enemy is now 12 from the mortar.
  StepSeconds(7.5f);
  EXPECT_EQ(mortar->rocketsFired, 0) << "another full wait after the refused shot";
  StepSeconds(1.0f);
  EXPECT_EQ(mortar->rocketsFired, 1);
}

TEST_F(Mortar, ItHoldsFireWhileItsOwnerIsDeadAndFiresForHimAgain) {
  MakeUnit("Target", {3, 0, 0}, "EnemyLayer");
  leader.health->SetIsKilled(true);
  StepSeconds(12);
  EXPECT_EQ(mortar->rocketsFired, 0);
  leader.health->SetIsKilled(false);  // resurrected
  // One frame is enough because the 12 s already exceed the wait: the owner's death holds the shot
  // back but does not start the wait over, as a refused target does.
  rt.Step();
  EXPECT_EQ(mortar->rocketsFired, 1);
}

TEST_F(Mortar, ARocketLandingAfterItsMortarIsGoneHurtsNobodyAndIsCleanedUp) {
  // The landing used to reach into the mortar, its marker and its effect.
  EnemyHealth* target = MakeUnit("Target", {3, 0, 0}, "EnemyLayer");
  StepSeconds(8.1f);
  ASSERT_EQ(mortar->rocketsFired, 1);
  // The rocket is still in flight here. The target has not moved off the marked spot, so its full
  // health shows that the blast was dropped with the mortar.
  engine::Destroy(mortar->gameObject());
  engine::Destroy(marker);
  StepSeconds(2);
  EXPECT_EQ(target->HealthPoints(), 1000);
  EXPECT_EQ(GameObject::Find("Rocket"), nullptr);
}

class SniperPost : public BaseTest {
 protected:
  ConquerSniperPostController* post = nullptr;
  ConquerTowerHealth* soldier = nullptr;
  ShootCombat* gun = nullptr;
  std::vector<GameObject*> looks;
  engine::Image* bar = nullptr;

  void SetUp() override {
    BaseTest::SetUp();
    GameObject* s = GameObject::Create("PostSoldier");
    s->SetActive(false);
    s->SetLayer(0);
    gun = s->AddComponent<ShootCombat>();
    gun->whatIsEnemy = engine::LayerMask(Mask("Player").value | Mask("EnemyLayer").value);
    soldier = s->AddComponent<ConquerTowerHealth>();
    soldier->healthPoints = 150;
    auto* skins = GameObject::Create("Looks")->AddComponent<SkinTeamColor>();
    // Look i belongs to side i, so a conquest by side 1 must show looks[1] and hide looks[0].
    for (int i = 0; i < 4; ++i) {
      looks.push_back(GameObject::Create("Look" + std::to_string(i), skins->transform()));
      skins->skins.emplace_back(looks.back());
    }
    s->SetActive(true);
    bar = MakeRing("Bar");
    post = MakeOff<ConquerSniperPostController>("Post", {0, 0, 0}, [&](auto& p) {
      p.transform()->SetLocalScale({5, 5, 5});
      // The order sets the side numbers: Player is 0 and EnemyLayer is 1, which is why a rival's
      // capture reads ID 1.
      p.playerLayer = {Mask("Player"), Mask("EnemyLayer")};
      p.fillableImage.Reset(bar);
      p.colors = {{0, 0, 1, 1}, {1, 0, 0, 1}};
      p._conquerTowerHealth.Reset(soldier);
      p.skinTeamColor.Reset(skins);
    }, /*trigger=*/false);
    rt.Step();
  }
  // What the end of his death leaves: killed and switched off.
  void KillSoldier() {
    soldier->SetHealthPoints(0);
    soldier->SetIsKilled(true);
    soldier->gameObject()->SetActive(false);
  }
};

TEST_F(SniperPost, TheLoneSideStandingThereTakesItOnceItsSoldierHasFallen) {
  EnemyHealth* rival = MakeUnit("Rival", {0.5f, 0, 0}, "EnemyLayer");
  StepSeconds(2);
  EXPECT_FALSE(post->IsConquered()) << "a living soldier holds the post";
  KillSoldier();
  // The bar fills in about 1 s: half after 0.5 s, and 0.5 + 0.6 = 1.1 s is past full. The 2 s
  // before the soldier fell would have been enough, so they show that a living one blocks it.
  StepSeconds(0.5f);
  EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.05f);
  StepSeconds(0.6f);
  EXPECT_TRUE(post->IsConquered());
  EXPECT_EQ(post->ID(), 1);
  rt.Step();
  EXPECT_TRUE(soldier->gameObject()->activeSelf()) << "revived for the conqueror";
  EXPECT_FALSE(soldier->IsKilled());
  EXPECT_EQ(soldier->HealthPoints(), 150);
  EXPECT_EQ(soldier->gameObject()->layer(), Layer("EnemyLayer"));
  // The gun started with both sides on its mask. The conqueror's own layer has to come off, or the
  // revived soldier would shoot at the side he now serves.
  EXPECT_FALSE(gun->WhatIsEnemy().Contains(Layer("EnemyLayer")));
  EXPECT_TRUE(gun->WhatIsEnemy().Contains(Layer("Player")));
  EXPECT_TRUE(looks[1]->activeSelf());
  EXPECT_FALSE(looks[0]->activeSelf());
  (void)rival;
}

TEST_F(SniperPost, TwoSidesFreezeItAndNobodyLetsItDrain) {
  KillSoldier();
  MakeUnit("Rival", {0.5f, 0, 0}, "EnemyLayer");
  StepSeconds(0.5f);
  const float reached = bar->FillAmount();
  ASSERT_GT(reached, 0.3f);
  EnemyHealth* player = MakeUnit("Mine", {-0.5f, 0, 0}, "Player");
  StepSeconds(1);
  EXPECT_FLOAT_EQ(bar->FillAmount(), reached);
  EXPECT_EQ(post->CheckCommandsNumberInside(), 2);
  // With both gone the bar drains at a quarter of its filling speed, 0.25 in 1 s. It starts from
  // what was reached, as the contested second neither filled nor drained it.
  for (auto* name : {"Rival", "Mine"}) GameObject::Find(name)->transform()->SetPosition({40, 0, 0});
  StepSeconds(1);
  EXPECT_NEAR(bar->FillAmount(), reached - 0.25f, 0.03f);
  (void)player;
}

// Records what the gunner fires at.
class RecordingCombat : public CombatSystem {
 public:
  int shots = 0;
  // Counts without hurting, so the enemy stays alive and in place however long the gunner fires.
  void Attack(engine::Transform*) override { ++shots; }
  // Takes the first collider found rather than the nearest, which is enough with one enemy in the
  // scene; null stands for nothing in sight.
  engine::Transform* GetClosestEnemy(std::span<engine::Collider* const> found) override {
    return found.empty() ? nullptr : found.front()->transform();
  }
};

TEST_F(BaseTest, TheTowersGunnerTurnsToAndShootsWhatComesInSight) {
  auto* gunner = MakeOff<TowerUnitController>("Gunner", {0, 0, 0}, [](TowerUnitController& t) {
    auto* combat = t.gameObject()->AddComponent<RecordingCombat>();
    combat->sightRange = 10;
    combat->whatIsEnemy = Mask("EnemyLayer");
    t._combatSystem.Reset(combat);
  }, /*trigger=*/false);
  auto* combat = gunner->gameObject()->GetComponent<RecordingCombat>();
  EnemyHealth* enemy = MakeUnit("Enemy", {30, 0, 0}, "EnemyLayer");
  rt.StepFrames(10);
  EXPECT_EQ(combat->shots, 0);
  enemy->transform()->SetPosition({5, 0, 0});
  rt.StepFrames(60);
  EXPECT_GT(combat->shots, 0);
  EXPECT_GT(glm::dot(gunner->transform()->forward(), Vec3(1, 0, 0)), 0.9f);
}


// [SECTION] machine-gun tower

float Degrees(const engine::Quat& a, const engine::Quat& b) {
  // inverse(a) * b is the turn that leads from a to b. Its angle comes out right only for a unit
  // quaternion, hence the normalising.
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST_F(BaseTest, AMachineGunTurnsItsTopAndSpinsItsBarrelOnlyWhileItFights) {
  GameObject* top = nullptr;
  GameObject* barrel = nullptr;
  auto* gunner = MakeOff<TowerUnitController>("Gunner", {0, 0, 0}, [&](TowerUnitController& t) {
    ASSERT_TRUE(t.gameObject()->AddComponent<engine::Animator>()->LoadController(
        std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json"));
    auto* combat = t.gameObject()->AddComponent<RecordingCombat>();
    combat->sightRange = 10;
    combat->whatIsEnemy = Mask("EnemyLayer");
    t._combatSystem.Reset(combat);
    t.isGunMachine = true;
    top = GameObject::Create("Top", t.transform());
    // As a child of the top the barrel follows its aim, so the spin is measured on the local
    // rotation, which the top's turning leaves alone.
    barrel = GameObject::Create("Barrel", top->transform());
    t.gunMuchineUpSide.Reset(top->transform());
    auto* spin = t.gameObject()->AddComponent<MiniGunRotator>();
    spin->_animator.Reset(t.gameObject()->GetComponent<engine::Animator>());
    spin->gunRotator.Reset(barrel->transform());
  }, /*trigger=*/false);
  const engine::Quat body = gunner->transform()->rotation();
  EnemyHealth* enemy = MakeUnit("Enemy", {30, 0, 0}, "EnemyLayer");
  rt.StepFrames(10);
  EXPECT_LT(Degrees(engine::Quat(1, 0, 0, 0), barrel->transform()->localRotation()), 0.01f)
      << "nothing in sight: the barrel stands";

  enemy->transform()->SetPosition({5, 0, 0});
  rt.StepFrames(60);
  EXPECT_GT(glm::dot(top->transform()->forward(), Vec3(1, 0, 0)), 0.9f);
  EXPECT_LT(Degrees(body, gunner->transform()->rotation()), 0.01f) << "only the top turns";
  // 650 degrees a second about its own axis: 6 frames at 1/60 s are 65.
  const engine::Quat before = barrel->transform()->localRotation();
  // The sample is kept short because turns wrap round: 30 frames would be 325 degrees, the same
  // pose as 35 backwards.
  rt.StepFrames(6);
  EXPECT_NEAR(Degrees(before, barrel->transform()->localRotation()), 65, 2);
  EXPECT_NEAR(glm::dot(barrel->transform()->forward(), top->transform()->forward()), 1, 1e-4f)
      << "it spins about the way it points";

  enemy->transform()->SetPosition({30, 0, 0});
  // Two frames let the gunner notice that nothing is in sight before the resting pose is taken. A
  // barrel still running would be 325 degrees on after the next 30 frames, far from the 0.01
  // allowed.
  rt.StepFrames(2);
  const engine::Quat resting = barrel->transform()->localRotation();
  rt.StepFrames(30);
  EXPECT_LT(Degrees(resting, barrel->transform()->localRotation()), 0.01f);
}

// [SECTION] the mortar's impact marker

TEST_F(BaseTest, TheImpactMarkerPulsesInItsOwnersColourAndStartsHidden) {
  GameObject* mortar = GameObject::Create("Mortar");
  mortar->SetActive(false);
  auto* paint = mortar->AddComponent<BuildingColorizing>();
  // Four slots, with a colour set in slot 2 alone, so the expected red also shows that the id
  // picks the material.
  paint->_materials.resize(4);
  const engine::Color red{0.9f, 0.2f, 0.2f, 1};
  paint->_materials[2].color = red;
  paint->id = 2;
  mortar->SetActive(true);
  engine::SpriteRenderer* sprite = nullptr;
  MakeOff<HitZoneAnimator>("Marker", {0, 0, 0}, [&](HitZoneAnimator& h) {
    sprite = h.gameObject()->AddComponent<engine::SpriteRenderer>();
    h._spriteRenderer.Reset(sprite);
    h._buildingColorizing.Reset(paint);
  }, /*trigger=*/false);
  rt.Step();
  EXPECT_FALSE(sprite->gameObject()->activeSelf()) << "hidden until a rocket is on its way";
  // From full to half brightness in 0.9 s and back, for ever, opaque.
  float low = 1, high = 0;
  // 150 frames are 2.5 s, more than one full pulse of 2 x 0.9 = 1.8 s, so both ends are seen: 0.9
  // x 0.5 = 0.45 and 0.9. Nothing here switches the marker back on, so the pulse has to run while
  // it is hidden.
  for (int frame = 0; frame < 150; ++frame) {
    rt.Step();
    low = std::min(low, sprite->color.r);
    high = std::max(high, sprite->color.r);
    // Red and green must dim together, 0.2 / 0.9 = 0.222 throughout, so the marker gets darker
    // without changing hue.
    EXPECT_NEAR(sprite->color.g / sprite->color.r, red.g / red.r, 1e-3f);
    EXPECT_FLOAT_EQ(sprite->color.a, 1);
  }
  EXPECT_NEAR(low, red.r * 0.5f, 0.02f);
  EXPECT_NEAR(high, red.r, 0.02f);
}

}  // namespace
}  // namespace base_test
