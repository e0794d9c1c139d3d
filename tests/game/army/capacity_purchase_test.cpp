// The capacity purchase: the zone's stand-still rule, ticks against a small
// wallet, leaving the zone, completed ranks and a full barracks, with the
// leader walking a real trigger zone.
#include <gtest/gtest.h>

#include "army_test_rig.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/army/units_count_upgrade_system.h"

namespace army_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// Money flows from the leader's wallet through the zone into the barracks: the zone decides when
// buying runs, while the barracks keeps the price, the rank and the capacity. Tests place the
// leader in or out of the box at the origin and step frames, then compare wallet, price and fill.
// `Build` has to come first in each test, since the members are unset until then.
class CapacityPurchase : public ArmyTest {
 protected:
  Side s;
  UnitsCountUpgradeSystem* zone = nullptr;
  engine::Image* fill = nullptr;
  engine::Text* price = nullptr;

  void Build(int capacity, int poses, bool isPlayer = true) {
    // `poses` also sets the number of slots, and it is the ceiling for capacity. The huge spawn
    // delay keeps soldiers out of these short runs.
    s = MakeSide(capacity, poses, poses, /*spawnSpeed=*/1000);
    LeaderCollider(s);
    auto* z = GameObject::Create("CapacityZone");
    auto* box = z->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(Vec3(4, 2, 4));
    zone = z->AddComponent<UnitsCountUpgradeSystem>();
    zone->isPlayer = isPlayer;
    zone->_moneyManager.Reset(s.wallet);
    zone->_unitsPurchaseController.Reset(s.barracks);
    fill = GameObject::Create("Fill")->AddComponent<engine::Image>();
    fill->fillAmount = 0;
    zone->fillUpgradeImage.Reset(fill);
    price = GameObject::Create("Price")->AddComponent<engine::Text>();
    s.barracks->requiredMoneyText.Reset(price);
    // Zone and barracks refer to each other, so both links must be set before the first frame runs
    // at the end of this method.
    s.barracks->_countUpgradeSystem.Reset(zone);
    s.barracks->speedMoneyTaking = 10;
    s.barracks->amountOfDollarsPerOneUnit = 30;
    // Entry 1 of both tables describes the first completed rank: 2 more places, and 50 as the next
    // price.
    s.barracks->raisingCostPerUnit = {0, 50, 80};
    s.barracks->amountOfUnitsPerRank = {0, 2, 2};
    rt.Step();
  }
  void PlaceLeader(Vec3 at) { s.leader->transform()->SetPosition(at); }
};

TEST_F(CapacityPurchase, PlayerPaysOnlyAfterStandingStillWhileRivalPaysAtOnce) {
  struct Case {
    bool isPlayer;
    bool expectPaidWhileWalking;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.isPlayer ? "player's zone" : "rival's zone");
    // The second pass builds a new side in the same runtime, while the first zone still stands at
    // the origin. That zone is tied to the first wallet, so it cannot disturb the one checked
    // here.
    Build(3, 7, c.isPlayer);
    s.wallet->SetCountOfMoney(1000);
    // Walk straight through, a little every frame.
    for (float x = -3; x <= 3; x += 0.1f) {
      PlaceLeader({x, 0, 0});
      rt.Step();
    }
    EXPECT_EQ(s.wallet->CountOfMoney() < 1000, c.expectPaidWhileWalking);
    // Moving out ends this visit before another zone is built on the same spot.
    PlaceLeader({20, 0, 0});
    rt.Step();
  }
}

TEST_F(CapacityPurchase, StandingStillStartsOnTheThirdFrameInTheZone) {
  Build(3, 7);
  s.wallet->SetCountOfMoney(1000);
  PlaceLeader({0, 0, 0});
  rt.Step();  // first measurement: the leader came from elsewhere
  rt.Step();  // second: he stood still
  EXPECT_FALSE(zone->isUpgrading);
  EXPECT_EQ(s.wallet->CountOfMoney(), 1000);
  rt.Step();
  EXPECT_TRUE(zone->isUpgrading);
  rt.StepFrames(3);
  EXPECT_LT(s.wallet->CountOfMoney(), 1000);
}

TEST_F(CapacityPurchase, WalletSmallerThanOneTickPaysOneAndEmpties) {
  Build(3, 7);
  s.wallet->SetCountOfMoney(3);
  PlaceLeader({0, 0, 0});
  rt.StepFrames(20);
  EXPECT_EQ(s.wallet->CountOfMoney(), 0);
  // The price falls by the 1 paid, 30 to 29, although all 3 leave the wallet. The fill still moves
  // by a whole tick of 10, so it reads 10/30 and not 1/30.
  EXPECT_EQ(s.barracks->RequiredMoneyForUnitCountUpgrade(), 29);
  EXPECT_EQ(price->text, "29");
  EXPECT_FLOAT_EQ(fill->fillAmount, 10.0f / 30.0f);
  EXPECT_FALSE(zone->isUpgrading) << "an empty wallet stops the purchase";

  // Progress stays; a later visit with money carries on with the same rank.
  s.wallet->SetCountOfMoney(30);  // three ticks pay the 29 still due
  // The leader has not moved, so refilling the wallet is enough to restart the purchase without a
  // new entry.
  rt.StepFrames(20);
  EXPECT_EQ(s.wallet->CountOfMoney(), 0);
  EXPECT_EQ(s.barracks->UpgradeCountTime(), 2);
  EXPECT_EQ(s.barracks->CountOfUnits(), 5);
}

TEST_F(CapacityPurchase, LeavingStopsAtOnceAndTheFillStays) {
  Build(3, 7);
  s.barracks->raisingCostPerUnit = {0, 1, 1};  // one tick every half second
  s.wallet->SetCountOfMoney(1000);
  PlaceLeader({0, 0, 0});
  // The slow ticks leave the rank unfinished after 1.2 seconds; a finished rank would reset the
  // fill compared below.
  StepSeconds(1.2f);
  const int paid = 1000 - s.wallet->CountOfMoney();
  ASSERT_GT(paid, 0);
  const float progress = fill->fillAmount;
  PlaceLeader({20, 0, 0});
  rt.Step();
  EXPECT_FALSE(zone->isUpgrading);
  // Two seconds leave room for several more ticks, so an unchanged wallet shows that the purchase
  // really ended.
  StepSeconds(2);
  EXPECT_EQ(1000 - s.wallet->CountOfMoney(), paid);
  EXPECT_FLOAT_EQ(fill->fillAmount, progress);
}

TEST_F(CapacityPurchase, RanksRaiseCapacityAndPriceUntilTheZoneSwitchesOff) {
  Build(3, 7);
  // Exactly the price of the first rank, so buying halts there and the state between ranks can be
  // checked: 3 + 2 = 5 places.
  s.wallet->SetCountOfMoney(30);
  PlaceLeader({0, 0, 0});
  rt.StepFrames(20);
  EXPECT_EQ(s.wallet->CountOfMoney(), 0);
  EXPECT_EQ(s.barracks->UpgradeCountTime(), 2);
  EXPECT_EQ(s.barracks->CountOfUnits(), 5);
  EXPECT_EQ(s.barracks->maximumCountOfUnits, 5);
  EXPECT_EQ(s.barracks->ActiveSquadPoses().size(), 5u);
  EXPECT_EQ(s.barracks->AmountOfDollarsPerOneUnit(), 50);
  EXPECT_EQ(s.barracks->RequiredMoneyForUnitCountUpgrade(), 50);
  EXPECT_EQ(price->text, "50");
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);

  s.wallet->SetCountOfMoney(1000);
  rt.StepFrames(60);
  EXPECT_EQ(s.barracks->UpgradeCountTime(), 3);
  EXPECT_EQ(s.barracks->CountOfUnits(), 7);
  EXPECT_EQ(s.barracks->ActiveSquadPoses().size(), 7u);
  // The 80 in the price table is not charged: after the second rank capacity is 5 + 2 = 7, equal
  // to the poses.
  EXPECT_EQ(s.wallet->CountOfMoney(), 950) << "the last rank cost 50";
  EXPECT_FALSE(zone->gameObject()->activeSelf()) << "nothing left to sell";
}

TEST_F(CapacityPurchase, FullBarracksEndsBeforeTakingMoney) {
  // Capacity equals the poses from the start. The zone still enters its upgrading state, so the
  // purchase itself must end before the first tick.
  Build(/*capacity=*/4, /*poses=*/4);
  s.wallet->SetCountOfMoney(1000);
  PlaceLeader({0, 0, 0});
  rt.StepFrames(30);
  EXPECT_TRUE(zone->isUpgrading);
  EXPECT_EQ(s.wallet->CountOfMoney(), 1000);
  EXPECT_EQ(s.barracks->RequiredMoneyForUnitCountUpgrade(), 30);
}

}  // namespace
}  // namespace army_test
