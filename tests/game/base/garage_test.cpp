// The garage: buying it pushes the leader off the zone and switches the car
// spawner on; the car joins the army whenever it is out (at once when the
// garage is bought with the army out), and a lost car puts the garage up
// for sale again half a second later.
#include <gtest/gtest.h>

#include "base_rig.h"
#include "engine/core/layer_mask.h"
#include "engine/render/renderer.h"
#include "game/army/barracks.h"
#include "game/base/building_colorizing.h"
#include "game/base/car_spawner.h"
#include "game/base/unlock_controllers.h"

namespace base_test {
namespace {

using engine::GameObject;
using engine::Vec3;

class Garage : public BaseTest {
 protected:
  CarUnlockController* zone = nullptr;
  CarSpawner* spawner = nullptr;
  GameObject* garage = nullptr;
  UnitsPurchaseController* barracks = nullptr;
  GameObject* carPoint = nullptr;

  void SetUp() override {
    BaseTest::SetUp();
    engine::LoadContext ctx("test", &db);
    engine::TemplateRef car;
    car.asset = db.LoadTemplate("car.json", ctx);
    ASSERT_TRUE(car) << ctx.errors()[0];
    GameObject* b = GameObject::Create("Barracks");
    b->SetActive(false);  // read only; it never wakes
    barracks = b->AddComponent<UnitsPurchaseController>();
    carPoint = GameObject::Create("CarPoint", leader.body->transform());
    carPoint->AddComponent<CarPointHandler>();
    GameObject* spawnAt = GameObject::Create("SpawnAt");
    spawnAt->transform()->SetPosition({0, 0, 12});
    spawner = MakeOff<CarSpawner>("Garage", {0, 0, 8}, [&](CarSpawner& s) {
      s.car = car;
      s.placeToSpawn.Reset(spawnAt->transform());
      s._unitsPurchaseController.Reset(barracks);
      s.leader.Reset(leader.body);
      s.id = 1;
    }, /*trigger=*/false);
    garage = spawner->gameObject();
    zone = MakeOff<CarUnlockController>("GarageZone", {0, 0, 0}, [&](CarUnlockController& z) {
      z._moneyManager.Reset(leader.wallet);
      z.isPlayer = true;
      z._housesCostManager = prices;
      z.requiredMoneyText.Reset(MakeLabel("Price"));
      z.building.Reset(garage);
    });
    // Small enough that the purchase's push puts the leader outside it.
    zone->gameObject()->GetComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    spawner->carZone.Reset(zone->gameObject());
    rt.Step();
  }

  void Buy() {
    leader.wallet->SetCountOfMoney(100);
    Place({0, 0, 0.5f});
    ASSERT_GE(rt.StepUntil([&] { return zone->Opened() == 1; }, 120), 0);
  }
  GameObject* Car() const { return spawner->newCar.get(); }
};

TEST_F(Garage, BuyingItPushesTheLeaderOffAndTheCarComesHalfASecondLater) {
  EXPECT_FALSE(garage->activeSelf());
  Buy();
  EXPECT_FALSE(zone->gameObject()->activeSelf());
  EXPECT_TRUE(garage->activeSelf());
  EXPECT_TRUE(spawner->enabled());
  rt.StepFrames(10);
  // Straight away from the garage (at z 8), in the ground plane.
  EXPECT_NEAR(leader.body->transform()->position().z, 0.5f - 2.5f, 1e-3f);
  EXPECT_EQ(Car(), nullptr);
  StepSeconds(0.5f);
  ASSERT_NE(Car(), nullptr);
  EXPECT_EQ(Car()->layer(), engine::LayerMask::NameToLayer("EnemyLayer"));
  EXPECT_EQ(Car()->GetComponent<BuildingColorizing>()->ID(), 1);
  auto* shell = Car()->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(shell->materials.at(0).color, (engine::Color{1, 0, 0, 1})) << "painted in side 1";
}

TEST_F(Garage, TheCarJoinsTheArmyWhileItIsOut) {
  Buy();
  StepSeconds(0.7f);
  ASSERT_NE(Car(), nullptr);
  auto* mover = Car()->GetComponent<CarMovement>();
  EXPECT_FALSE(mover->IsTookArmy());
  barracks->isPressed = true;
  rt.Step();
  EXPECT_TRUE(mover->IsTookArmy());
  EXPECT_EQ(mover->LeaderUnit(), leader.body->transform());
  EXPECT_EQ(mover->UnitsPoint(), carPoint->transform());
  EXPECT_EQ(Car()->transform()->parent(), leader.squad->transform()) << "in the leader's group";
  barracks->isPressed = false;
  rt.Step();
  EXPECT_FALSE(mover->IsTookArmy());
  EXPECT_EQ(mover->CurrentState(), CarMovement::AIState::StartState);
}

TEST_F(Garage, BoughtWithTheArmyOutItsCarJoinsAtOnce) {
  barracks->isPressed = true;
  Buy();
  StepSeconds(0.6f);
  ASSERT_NE(Car(), nullptr);
  EXPECT_TRUE(barracks->IsPressed());
  EXPECT_TRUE(Car()->GetComponent<CarMovement>()->IsTookArmy());
}

TEST_F(Garage, ALostCarPutsTheGarageUpForSaleAgain) {
  Buy();
  StepSeconds(0.7f);
  ASSERT_NE(Car(), nullptr);
  engine::Destroy(Car());
  rt.Step();
  StepSeconds(0.4f);
  EXPECT_FALSE(zone->gameObject()->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(zone->gameObject()->activeSelf());
  EXPECT_FALSE(garage->activeSelf());
  EXPECT_FALSE(spawner->enabled());
  EXPECT_EQ(zone->Opened(), 0);
  EXPECT_EQ(zone->RequiredMoneyForUpgrade(), 20);
  // And it sells again.
  Buy();
  StepSeconds(0.6f);
  EXPECT_NE(Car(), nullptr);
}

}  // namespace
}  // namespace base_test
