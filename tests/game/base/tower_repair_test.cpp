// Tower repair: the zone is shut while the tower stands and opens the frame
// after its death; a paid repair revives the tower with its first frame's hit
// points and layer; the body collapses three seconds after the death and
// stands again on the frame of the repair.
#include <gtest/gtest.h>

#include "base_rig.h"
#include "engine/core/layer_mask.h"
#include "engine/render/renderer.h"
#include "game/base/tower_repair.h"

namespace base_test {
namespace {

using engine::GameObject;

class TowerRepair : public BaseTest {
 protected:
  GameObject* tower = nullptr;
  GameObject* gunner = nullptr;
  PlayerHealth* health = nullptr;
  GameObject* visuals = nullptr;
  TowerRepairController* zone = nullptr;
  TowerRendererToggler* body = nullptr;
  GameObject* fire = nullptr;
  int playerLayer = engine::LayerMask::NameToLayer("Player");

  void SetUp() override {
    BaseTest::SetUp();
    tower = GameObject::Create("Tower");
    tower->transform()->SetPosition({0, 0, 8});
    gunner = GameObject::Create("Gunner", tower->transform());
    gunner->SetLayer(playerLayer);
    health = gunner->AddComponent<PlayerHealth>();
    health->isTower = true;
    health->healthPoints = 80;
    fire = GameObject::Create("Fire", tower->transform());
    body = MakeOff<TowerRendererToggler>("Body", {0, 0, 8}, [&](TowerRendererToggler& b) {
      b.gameObject()->AddComponent<engine::MeshRenderer>();
      b._health.Reset(health);
      b.fire.Reset(fire);
    }, /*trigger=*/false);
    body->gameObject()->AddComponent<engine::BoxCollider>();
    visuals = GameObject::Create("RepairVisuals");
    auto* sound = visuals->AddComponent<engine::AudioSource>();
    zone = MakeOff<TowerRepairController>("RepairZone", {0, 0, 0}, [&](TowerRepairController& z) {
      z._moneyManager.Reset(leader.wallet);
      z.isPlayer = true;
      z._housesCostManager = prices;
      z.dollar = dollar;
      z.fillUpgradeImage.Reset(MakeRing("Ring"));
      z.requiredMoneyText.Reset(MakeLabel("Price"));
      z.sniperTower.Reset(tower);
      z.sniperHealth.Reset(health);
      z.audio.Reset(sound);
    });
    rt.Step();
  }

  // What a tower's death leaves: killed, on "Default", switched off.
  void Destroy() {
    health->SetHealthPoints(0);
    health->SetIsKilled(true);
    gunner->SetLayer(0);
    gunner->SetActive(false);
  }
};

TEST_F(TowerRepair, ZoneIsShutWhileTheTowerStandsAndOpensTheFrameAfterItsDeath) {
  leader.wallet->SetCountOfMoney(500);
  Place({0, 0, 0});
  rt.StepFrames(20);
  EXPECT_TRUE(zone->IsLockedUpgrading());
  EXPECT_FALSE(visuals->activeSelf());
  EXPECT_EQ(leader.wallet->CountOfMoney(), 500);
  Destroy();
  rt.Step();
  EXPECT_FALSE(zone->IsLockedUpgrading());
  EXPECT_TRUE(visuals->activeSelf());
}

TEST_F(TowerRepair, ADestroyedTowerComesBackWithItsFirstFrameHealthAndLayer) {
  health->SetHealthPoints(35);  // hit before it fell
  Destroy();
  rt.Step();
  leader.wallet->SetCountOfMoney(500);
  Place({0, 0, 0});
  const int frames = rt.StepUntil([&] { return !health->IsKilled(); }, 300);
  ASSERT_GE(frames, 0);
  // 0.1 s for the whole price, but never more than a step a frame.
  EXPECT_GE(frames, 12);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 500 - 12);
  EXPECT_EQ(health->HealthPoints(), 80);
  EXPECT_EQ(gunner->layer(), playerLayer);
  EXPECT_TRUE(gunner->activeSelf());
  EXPECT_EQ(zone->RequiredMoneyForUpgrade(), 12);
  rt.Step();
  EXPECT_TRUE(zone->IsLockedUpgrading());
  EXPECT_FALSE(visuals->activeSelf());
  // Standing on in the shut zone buys nothing more.
  rt.StepFrames(30);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 500 - 12);
}

TEST_F(TowerRepair, TheBodyCollapsesAfterThreeSecondsAndStandsOnTheRepairFrame) {
  auto* renderer = body->gameObject()->GetComponent<engine::MeshRenderer>();
  auto* solid = body->gameObject()->GetComponent<engine::BoxCollider>();
  Destroy();
  StepSeconds(2.8f);
  EXPECT_TRUE(renderer->enabled());
  StepSeconds(0.4f);
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(solid->enabled());
  EXPECT_FALSE(fire->activeSelf());
  leader.wallet->SetCountOfMoney(500);
  Place({0, 0, 0});
  ASSERT_GE(rt.StepUntil([&] { return !health->IsKilled(); }, 300), 0);
  rt.Step();
  EXPECT_TRUE(renderer->enabled());
  EXPECT_TRUE(solid->enabled());
  EXPECT_TRUE(fire->activeSelf());
}

// Regression: a body built of parts (no renderer of its own) stayed in sight
// after the tower fell.
TEST_F(TowerRepair, ABodyOfPartsHidesEveryPartAndShowsThemOnRepair) {
  auto* parts = MakeOff<TowerRendererToggler>("PartsBody", {0, 0, 8}, [&](TowerRendererToggler& b) {
    b._health.Reset(health);
  }, /*trigger=*/false);
  std::vector<engine::MeshRenderer*> pieces;
  for (const char* name : {"Leg", "Platform", "Roof"}) {
    GameObject* piece = GameObject::Create(name, parts->transform());
    pieces.push_back(piece->AddComponent<engine::MeshRenderer>());
  }
  rt.Step();
  Destroy();
  StepSeconds(3.2f);
  for (auto* piece : pieces) EXPECT_FALSE(piece->enabled()) << piece->gameObject()->name();
  leader.wallet->SetCountOfMoney(500);
  Place({0, 0, 0});
  ASSERT_GE(rt.StepUntil([&] { return !health->IsKilled(); }, 300), 0);
  rt.Step();
  for (auto* piece : pieces) EXPECT_TRUE(piece->enabled()) << piece->gameObject()->name();
}

TEST_F(TowerRepair, ABaseWithoutATowerCountsItAsDestroyed) {
  EXPECT_FALSE(zone->IsTowerDestroyed());
  engine::Destroy(tower);
  rt.Step();
  EXPECT_TRUE(zone->IsTowerDestroyed());
  rt.StepFrames(3);  // and the zone stays shut without crashing
  EXPECT_TRUE(zone->IsLockedUpgrading());
}

}  // namespace
}  // namespace base_test
