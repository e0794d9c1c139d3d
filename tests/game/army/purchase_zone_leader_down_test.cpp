// A purchase zone whose leader dies or is switched off inside it: no trigger
// exit comes, and the purchase must stop all the same.
#include <gtest/gtest.h>

#include <string>

#include "army_test_rig.h"
#include "engine/physics/collider.h"
#include "game/army/units_count_upgrade_system.h"
#include "game/combat/health.h"

namespace army_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// A leader's health that the test kills and revives by hand.
class LeaderHealthStandIn : public Health {
 public:
  void TakeDamage(int) override {}
  const char* TypeName() const override { return "LeaderHealthStandIn"; }
};

struct LeaderDownCase {
  const char* name;
  bool switchedOff;  // else only killed: his body still stands in the zone
};

void PrintTo(const LeaderDownCase& c, std::ostream* os) { *os << c.name; }

class PurchaseZoneLeaderDown : public ArmyTest,
                               public ::testing::WithParamInterface<LeaderDownCase> {};

// Regression: the zone kept taking the fallen leader's money, even after he
// came back far from it.
TEST_P(PurchaseZoneLeaderDown, PurchaseStopsAndTakesNothingAfterHeComesBack) {
  Side s = MakeSide(3, 7, 7, /*spawnSpeed=*/1000);
  LeaderCollider(s);
  auto* health = s.leader->AddComponent<LeaderHealthStandIn>();
  auto* z = GameObject::Create("CapacityZone");
  auto* box = z->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize(Vec3(4, 2, 4));
  auto* zone = z->AddComponent<UnitsCountUpgradeSystem>();
  zone->isPlayer = false;  // pays at once
  zone->_moneyManager.Reset(s.wallet);
  zone->_unitsPurchaseController.Reset(s.barracks);
  s.barracks->_countUpgradeSystem.Reset(zone);
  s.barracks->speedMoneyTaking = 1;
  s.barracks->amountOfDollarsPerOneUnit = 100000;
  s.barracks->raisingCostPerUnit = {0, 100000, 100000};
  s.barracks->amountOfUnitsPerRank = {0, 2, 2};
  s.wallet->SetCountOfMoney(100000);
  rt.Step();
  s.leader->transform()->SetPosition({0, 0, 0});
  rt.StepFrames(10);
  ASSERT_TRUE(zone->isUpgrading);
  ASSERT_LT(s.wallet->CountOfMoney(), 100000);

  if (GetParam().switchedOff)
    s.leader->SetActive(false);
  else
    health->SetIsKilled(true);
  rt.StepFrames(2);
  EXPECT_FALSE(zone->isUpgrading);
  const int left = s.wallet->CountOfMoney();
  rt.StepFrames(60);
  EXPECT_EQ(s.wallet->CountOfMoney(), left) << "nothing taken while he is down";

  // Back on his feet, far from the zone.
  health->SetIsKilled(false);
  s.leader->transform()->SetPosition({20, 0, 0});
  s.leader->SetActive(true);
  rt.StepFrames(120);
  EXPECT_EQ(s.wallet->CountOfMoney(), left);
}

INSTANTIATE_TEST_SUITE_P(Army, PurchaseZoneLeaderDown,
                         ::testing::Values(LeaderDownCase{"Killed", false},
                                           LeaderDownCase{"SwitchedOff", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace army_test
