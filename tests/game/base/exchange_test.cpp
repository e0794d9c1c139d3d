// The exchange: money leaves the player's wallet 10 at a time while he stands
// still in the zone, each payment dropping a gun onto the pile (a last payment
// below 10 empties the wallet and still buys one); it stops when he leaves,
// runs dry or dies.
#include <gtest/gtest.h>

#include "base_rig.h"
#include "game/base/gun_pile.h"
#include "game/base/valute_changer.h"

namespace base_test {
namespace {

using engine::GameObject;

class Exchange : public BaseTest {
 protected:
  ValuteChanger* zone = nullptr;
  GameObject* pile = nullptr;
  engine::Image* indicator = nullptr;

  void SetUp() override {
    BaseTest::SetUp();
    pile = GameObject::Create("Pile");
    pile->transform()->SetPosition({6, 0, 0});
    indicator = MakeRing("Indicator");
    indicator->color.a = 0;
    zone = MakeOff<ValuteChanger>("Exchange", {0, 0, 0}, [&](ValuteChanger& z) {
      z._moneyManager.Reset(leader.wallet);
      z.isPlayer = true;
      z.dollar = dollar;
      z.gun = gun;
      z.storeGunsPoint.Reset(pile->transform());
      z.fillUpgradeImage.Reset(indicator);
    });
    rt.Step();
  }
  int Guns() const { return CountStoredGuns(pile->transform()); }
};

TEST_F(Exchange, TwentyFiveMoneyBuyThreeGuns) {
  leader.wallet->SetCountOfMoney(25);
  Place({0, 0, 0});
  rt.StepFrames(60);
  EXPECT_EQ(Guns(), 3);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 0);
  rt.StepFrames(30);
  EXPECT_NEAR(pile->transform()->GetChild(0)->position().y, 0.05f, 1e-3f);
  EXPECT_NEAR(pile->transform()->GetChild(2)->position().y, 0.15f, 1e-3f);
}

TEST_F(Exchange, WalkingThroughOrAnEmptyWalletBuysNothing) {
  leader.wallet->SetCountOfMoney(1000);
  WalkThrough();
  EXPECT_EQ(leader.wallet->CountOfMoney(), 1000);
  Place({30, 0, 0});
  rt.Step();
  leader.wallet->SetCountOfMoney(0);
  Place({0, 0, 0});
  rt.StepFrames(60);
  EXPECT_EQ(Guns(), 0);
  EXPECT_FLOAT_EQ(indicator->color.a, 0) << "the indicator stays faded out";
}

TEST_F(Exchange, AGunEverySixHundredthsWhileHeStandsAndNoneOnceHeDies) {
  leader.wallet->SetCountOfMoney(10000);
  Place({0, 0, 0});
  rt.StepFrames(3);
  const int before = leader.wallet->CountOfMoney();
  StepSeconds(1);
  // 0.06 s and the frame after it: a gun each 4 or 5 frames at 60 per second.
  const int guns = (before - leader.wallet->CountOfMoney()) / 10;
  EXPECT_GE(guns, 12);
  EXPECT_LE(guns, 17);
  EXPECT_GT(indicator->color.a, 0.9f);
  leader.health->SetIsKilled(true);
  rt.Step();
  const int left = leader.wallet->CountOfMoney();
  StepSeconds(1);
  EXPECT_EQ(leader.wallet->CountOfMoney(), left);
  EXPECT_LT(indicator->color.a, 0.1f);
}

}  // namespace
}  // namespace base_test
