// Reward points and the reward pop-up: opening on a stand-still, the ad and
// what each reward gives, the level rewards stopping at their top, the
// alternating point, an offer going away under the open pop-up, and the
// first-frame order of the points and the pop-up.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"
#include "framework/wait/wait_system.h"
#include "game/allies/bot_command.h"
#include "game/army/barracks.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/rewards/bot_command_guns_rewarder.h"
#include "game/rewards/reward_button_pop_up_activator.h"
#include "game/rewards/reward_valutes_count.h"
#include "game/skins/skin_holders.h"
#include "services/ads/ads_system.h"
#include "services/analytics/analytics_handler.h"
#include "services/sdk/analytics_sdk.h"
#include "tests/game/base/base_rig.h"
#include "tests/services/services_test_util.h"

using engine::GameObject;
using engine::Prefs;
using engine::Vec3;

namespace {

// Adds to the base rig a ready ad, one pop-up with a button for each reward and helpers that build
// points and the zones they act on. Workshop and barracks stay null until a test makes them, so
// each test has only the targets it needs.
class RewardOffers : public base_test::BaseTest {
 protected:
  void SetUp() override {
    // Prefs and analytics are pointed at the temporary directory before the base rig and the ad
    // system exist, so stored values and reported events of this test land there and Events can
    // read them back.
    ASSERT_TRUE(Prefs::Open(dir.path()).Ok());
    sdk::AnalyticsSdk::Init(dir.path());
    BaseTest::SetUp();
    GameObject* system = GameObject::Create("System");
    system->AddComponent<Template::Scripts::Wait::WaitSystem>();
    ads = system->AddComponent<AdsSystem>();
    system->AddComponent<AnalyticsHandler>()->OnInit();
    ASSERT_GE(rt.StepUntil([&] { return ads->IsAvailableRV(); }, 600), 0);

    amounts = std::make_shared<RewardValutesCount>();
    // The three amounts differ, so the sum found in the wallet tells which reward was paid.
    amounts->moneyForAirDropBox = 70;
    amounts->gunsForAirDropBox = 9;
    amounts->moneyForIncasatorCar = 400;
    GameObject* panel = GameObject::Create("RewardPopUp");
    // The panel is off while the component is added and filled, so the pop-up wakes at
    // SetActive(true) below with its buttons, images and amounts in place.
    panel->SetActive(false);
    popUp = panel->AddComponent<BotCommandGunsRewarder>();
    // Position in the lists is the reward's index: buttons[kRewardUnitLvl] belongs to the soldier
    // level reward. ShownButton depends on this order.
    for (int i = 0; i < kRewardCount; ++i) {
      popUp->buttons.emplace_back(
          GameObject::Create("Button" + std::to_string(i), panel->transform()));
      popUp->rewardImages.emplace_back(
          GameObject::Create("Image" + std::to_string(i), panel->transform()));
    }
    popUp->_rewardValutesCount = amounts;
    panel->SetActive(true);
    rt.Step();  // the pop-up subscribes and hides
  }
  void TearDown() override {
    BaseTest::TearDown();
    Prefs::Close();
  }

  // A reward point at x = `x`, on a trigger, set up before it wakes.
  RewardButtonPopUpActivator* MakePoint(int index, float x = 0) {
    // The workshop and barracks pointers are read at this call, so MakeWorkshop or MakeBarracks
    // has to come first; a point made earlier would keep a null reference to them.
    return MakeOff<RewardButtonPopUpActivator>("Point", {x, 0, 0},
                                               [&](RewardButtonPopUpActivator& p) {
                                                 p.index = index;
                                                 p._moneyManager.Reset(leader.wallet);
                                                 p._reforgeWeaponUpgradeController.Reset(workshop);
                                                 p._unitsPurchaseController.Reset(barracks);
                                               });
  }
  // A workshop with three levels. It lies at z = -30 while the tests move the leader along x, so
  // he does not walk into the zone and buy there by accident.
  void MakeWorkshop() {
    auto table = std::make_shared<ReforgeCosts>();
    table->costOfOneWeapons = {3, 4, 5};
    table->maxWeaponLvl = 3;
    workshop = MakeOff<ReforgeWeaponUpgradeController>("WeaponUpgrade", {0, 0, -30},
                                                       [&](ReforgeWeaponUpgradeController& z) {
                                                         z._moneyManager.Reset(leader.wallet);
                                                         z._housesCostManager = prices;
                                                         z._reforgeCosts = table;
                                                       });
  }
  // The barracks hold the soldiers' level, but the limit sits in the separate upgrade zone that
  // refers to them. The barracks object stays inactive throughout; its level can be set and read
  // all the same.
  void MakeBarracks(int maxUnitLvl) {
    GameObject* b = GameObject::Create("Barracks");
    b->SetActive(false);
    barracks = b->AddComponent<UnitsPurchaseController>();
    MakeOff<UnitLvlUpgrader>("UnitLevelZone", {0, 0, 30}, [&](UnitLvlUpgrader& z) {
      z._moneyManager.Reset(leader.wallet);
      z._housesCostManager = prices;
      z._unitsPurchaseController.Reset(barracks);
      z.maxUnitLvl = maxUnitLvl;
    });
  }

  // Walks onto the point and stands there until the pop-up opens.
  void StandOn(const RewardButtonPopUpActivator& point) {
    Place(point.transform()->position() + Vec3(0.5f, 0, 0));
    ASSERT_GE(rt.StepUntil([&] { return popUp->IsShown(); }, 60), 0) << "the pop-up did not open";
  }
  // Presses the reward's button and waits for the ad and its report.
  void PressAndWatch(void (BotCommandGunsRewarder::*button)()) {
    (popUp->*button)();
    rt.StepFrames(60 * 4);
  }
  std::vector<nlohmann::json> Events(const std::string& name) {
    return services_test::AnalyticsEvents(dir.path(), name);
  }
  // True only if the button at the index is on and the others are off; a second button left on
  // from an earlier offer fails it.
  bool ShownButton(int index) const {
    for (int i = 0; i < kRewardCount; ++i)
      if (popUp->buttons[static_cast<size_t>(i)]->activeSelf() != (i == index)) return false;
    return true;
  }

  services_test::AdsTestEnvironment env;
  services_test::TempDir dir;
  AdsSystem* ads = nullptr;
  BotCommandGunsRewarder* popUp = nullptr;
  std::shared_ptr<RewardValutesCount> amounts;
  ReforgeWeaponUpgradeController* workshop = nullptr;
  UnitsPurchaseController* barracks = nullptr;
};

TEST_F(RewardOffers, StandingStillOpensThePopUpOnceAndSteppingOffClosesIt) {
  RewardButtonPopUpActivator* point = MakePoint(kRewardMoneyIncasatorCar);
  rt.StepFrames(2);
  EXPECT_FALSE(popUp->IsShown()) << "hidden on its first frame";
  // Walking across the point opens nothing.
  for (float x = -1.5f; x <= 1.5f; x += 0.1f) {
    Place({x, 0, 0});
    rt.Step();
    ASSERT_FALSE(popUp->IsShown()) << "opened while the leader was walking, at x = " << x;
  }
  rt.StepFrames(3);  // standing still now
  EXPECT_TRUE(popUp->IsShown());
  EXPECT_TRUE(ShownButton(kRewardMoneyIncasatorCar));
  EXPECT_TRUE(point->isUpgrading);
  // Thirty frames without moving would open the pop-up again if the refusal were not remembered
  // for the stay. Moving to x = 30 and stepping ends that stay, and only then may the same point
  // offer again.
  popUp->DeclineReward();
  rt.StepFrames(30);
  EXPECT_FALSE(popUp->IsShown()) << "declined, it stays closed for this stay";
  Place({30, 0, 0});
  rt.StepFrames(2);
  StandOn(*point);  // a new stay opens it again
  Place({30, 0, 0});
  rt.StepFrames(2);
  EXPECT_FALSE(popUp->IsShown());
}

TEST_F(RewardOffers, WeaponRewardRaisesTheLevelByOneReportsTheAdAndStopsAtTheTop) {
  MakeWorkshop();
  RewardButtonPopUpActivator* point = MakePoint(kRewardWeaponsArmy);
  StandOn(*point);
  EXPECT_TRUE(ShownButton(kRewardWeaponsArmy));
  PressAndWatch(&BotCommandGunsRewarder::ApplyWeaponsArmyUpgradeReward);
  // The level starts at 1, so one reward gives 2, still under the table's top of 3. The point can
  // therefore be used again in the second half.
  EXPECT_EQ(workshop->WeaponLvl(), 2);
  EXPECT_FALSE(workshop->IsUppedLvl()) << "soldiers with a gun keep it";
  EXPECT_FALSE(point->gameObject()->activeSelf()) << "a watched ad removes the point";
  EXPECT_FALSE(popUp->IsShown());
  auto watched = Events("video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0]["placement"], "weapon_army_upgrade");
  EXPECT_EQ(watched[0]["result"], "watched");
  EXPECT_EQ(Events("video_ads_started").size(), 1u);

  // The top reached while the pop-up is open (bought in the zone): the press
  // is refused without an ad, and the point and the pop-up go.
  Place({30, 0, 0});
  rt.StepFrames(2);
  point->gameObject()->SetActive(true);
  StandOn(*point);
  workshop->SetWeaponLvl(3);
  PressAndWatch(&BotCommandGunsRewarder::ApplyWeaponsArmyUpgradeReward);
  EXPECT_EQ(workshop->WeaponLvl(), 3);
  // The count is still the one from the first half: the limit is checked at the press, before an
  // ad starts, so the player does not watch one for nothing.
  EXPECT_EQ(Events("video_ads_started").size(), 1u);
  EXPECT_FALSE(point->gameObject()->activeSelf());
  EXPECT_FALSE(popUp->IsShown());
  // Shown again at the top, it hides itself at once.
  point->gameObject()->SetActive(true);
  rt.StepFrames(2);
  EXPECT_FALSE(point->gameObject()->activeSelf());
}

TEST_F(RewardOffers, WeaponRewardWaitsForTheWorkshopToOpen) {
  MakeWorkshop();
  // A closed workshop and a finished one are told apart: here the point stays active and merely
  // keeps quiet, whereas at the top level it hides itself.
  workshop->gameObject()->SetActive(false);  // not bought yet
  RewardButtonPopUpActivator* point = MakePoint(kRewardWeaponsArmy);
  Place({0.5f, 0, 0});
  rt.StepFrames(30);
  EXPECT_FALSE(popUp->IsShown());
  EXPECT_TRUE(point->gameObject()->activeSelf()) << "kept for later";
  workshop->gameObject()->SetActive(true);
  // The leader has not moved since he was placed, so the point has to look at the workshop again
  // during the stay and not only when he steps on.
  ASSERT_GE(rt.StepUntil([&] { return popUp->IsShown(); }, 30), 0);
}

TEST_F(RewardOffers, SoldierLevelRewardStopsAtTheZonesTopLevel) {
  // With a top of 2 and a start at 1, a single reward reaches the limit.
  MakeBarracks(/*maxUnitLvl=*/2);
  barracks->SetUnitLvl(1);
  RewardButtonPopUpActivator* point = MakePoint(kRewardUnitLvl);
  StandOn(*point);
  PressAndWatch(&BotCommandGunsRewarder::ApplyUnitLvlUpgradeReward);
  EXPECT_EQ(barracks->UnitLvl(), 2);
  // The second point stands at x = 10, away from the leader, and hides without being stepped on:
  // the limit is also checked when a point appears.
  RewardButtonPopUpActivator* second = MakePoint(kRewardUnitLvl, 10);
  rt.StepFrames(2);
  EXPECT_FALSE(second->gameObject()->activeSelf()) << "at the top, the point hides";
  EXPECT_EQ(barracks->UnitLvl(), 2);
}

TEST_F(RewardOffers, SquadRewardOpensTheLevelsSquadOnce) {
  GameObject* root = GameObject::Create("RewardSquad");
  root->SetActive(false);  // the squad's own play is not the point here
  auto* squad = root->AddComponent<RewardBotCommandManager>();
  auto* point =
      MakeOff<RewardButtonPopUpActivator>("Point", {0, 0, 0}, [&](RewardButtonPopUpActivator& p) {
        // The index is left at its default, which the ShownButton check below expects to be
        // kRewardSuicideSquad.
        p._moneyManager.Reset(leader.wallet);
        p._rewardBotCommandManager.Reset(squad);
      });
  StandOn(*point);
  EXPECT_TRUE(ShownButton(kRewardSuicideSquad));
  PressAndWatch(&BotCommandGunsRewarder::ApplySuicideSquadReward);
  EXPECT_EQ(squad->OpenedBotCommand(), 1);
  EXPECT_EQ(Events("video_ads_watch").back()["placement"], "suicide_squad");
  point->gameObject()->SetActive(true);
  rt.StepFrames(2);
  EXPECT_FALSE(point->gameObject()->activeSelf()) << "the squad is out already";
}

TEST_F(RewardOffers, LeadersGunRewardWearsTheLastLookButOneForThisLevelOnly) {
  // The holder is off until its four looks exist as children, so it wakes with the whole list. The
  // last look is the locked one, which makes the last but one index 2, the MiniGun.
  GameObject* g = GameObject::Create("Guns", leader.body->transform());
  g->SetActive(false);
  for (const char* look : {"Pistol", "Rifle", "MiniGun", "Locked"})
    GameObject::Create(look, g->transform());
  auto* guns = g->AddComponent<CharWeaponsController>();
  g->SetActive(true);
  rt.Step();
  ASSERT_EQ(guns->WornLook(), guns->Looks()[0].get());
  auto* point =
      MakeOff<RewardButtonPopUpActivator>("Point", {0, 0, 0}, [&](RewardButtonPopUpActivator& p) {
        p._moneyManager.Reset(leader.wallet);
        p.charWeaponsController.Reset(guns);
        p.index = kRewardCharWeapon;
      });
  StandOn(*point);
  PressAndWatch(&BotCommandGunsRewarder::ApplyCharWeaponUpgradeReward);
  EXPECT_EQ(guns->WornLook(), guns->Looks()[2].get());
  EXPECT_FALSE(guns->Looks()[0]->activeSelf());
  // A stored reward would read 2 here. The key gives 0 both when it is missing and when it holds
  // the first look, and either means the next level starts with the old gun.
  EXPECT_EQ(Prefs::GetInt(CharWeaponsController::CurrentSkinKey, 0), 0) << "nothing is stored";
}

TEST_F(RewardOffers, CurrencyRewardsPayTheAmountsOfTheirAsset) {
  struct Case {
    int designerIndex;  // a point active from the start swaps 4 and 5 once
    int money, metal;
  };
  // The first two cases expect the other box's pay because waking swaps them: the money index
  // becomes the guns box and pays 9 metal, the guns index becomes the money box and pays 70. The
  // truck's index is not swapped and pays 400.
  for (const Case& c : {Case{kRewardMoneyAirDrop, 0, 9}, Case{kRewardGunsAirDrop, 70, 0},
                        Case{kRewardMoneyIncasatorCar, 400, 0}}) {
    SCOPED_TRACE(c.designerIndex);
    leader.wallet->SetCountOfMoney(0);
    leader.wallet->SetCountOfMetal(0);
    RewardButtonPopUpActivator* point = MakePoint(c.designerIndex);
    StandOn(*point);
    // The button follows the swapped offer, not the designer's index: metal expected means the
    // guns button, and the guns index means the money button.
    if (c.metal)
      PressAndWatch(&BotCommandGunsRewarder::ApplyGunsAirDropReward);
    else if (c.designerIndex == kRewardGunsAirDrop)
      PressAndWatch(&BotCommandGunsRewarder::ApplyMoneyAirDropReward);
    else
      PressAndWatch(&BotCommandGunsRewarder::ApplyMoneyIncasatorCarReward);
    EXPECT_EQ(leader.wallet->CountOfMoney(), c.money);
    EXPECT_EQ(leader.wallet->CountOfMetal(), c.metal);
    // The used point is destroyed and the leader moved away, so the next point at the same place
    // starts with a fresh stay.
    engine::Destroy(point->gameObject());
    Place({30, 0, 0});
    rt.StepFrames(2);
  }
}

TEST_F(RewardOffers, AMoneyPointShownAgainOffersTheOtherBox) {
  RewardButtonPopUpActivator* point = MakePoint(kRewardMoneyAirDrop);
  EXPECT_EQ(point->Index(), kRewardGunsAirDrop) << "creation counts as being shown";
  // Each activation swaps the index once, and no frame is stepped in between, so the swap happens
  // in the activation itself: money to guns on creation, back to money here.
  point->gameObject()->SetActive(false);
  point->gameObject()->SetActive(true);
  EXPECT_EQ(point->Index(), kRewardMoneyAirDrop);
}

TEST_F(RewardOffers, AlternatingPointOffersTheLeadersGunFirstThenTheSquad) {
  std::vector<int> offered;
  // Each pass plays one level with a new point, so the alternation cannot live in the point; it is
  // carried by the stored choice. Only the index is read, so the wallet and targets stay unset.
  for (int level = 0; level < 3; ++level) {
    auto* p = MakeOff<RewardButtonPopUpActivator>(
        "Alternating", {0, 0, 0},
        [](RewardButtonPopUpActivator& a) { a.isSuicideSquadAndMiniGun = true; });
    offered.push_back(p->Index());
    engine::Destroy(p->gameObject());
    rt.Step();  // the level is over
  }
  EXPECT_EQ(offered, (std::vector<int>{kRewardCharWeapon, kRewardSuicideSquad, kRewardCharWeapon}));
}

// Two alternating points in one level flipped the stored choice twice, so every
// level offered the same reward.
TEST_F(RewardOffers, TwoAlternatingPointsInALevelFlipTheChoiceOnce) {
  std::vector<int> offered;
  for (int level = 0; level < 2; ++level) {
    std::vector<RewardButtonPopUpActivator*> points;
    // Both points are alive before either index is read, so the second one wakes when the first
    // has already flipped the choice and must take the same reward.
    for (float x : {0.0f, 30.0f})
      points.push_back(MakeOff<RewardButtonPopUpActivator>(
          "Alternating", {x, 0, 0},
          [](RewardButtonPopUpActivator& a) { a.isSuicideSquadAndMiniGun = true; }));
    EXPECT_EQ(points[0]->Index(), points[1]->Index()) << "level " << level;
    offered.push_back(points[0]->Index());
    for (auto* p : points) engine::Destroy(p->gameObject());
    rt.Step();
  }
  EXPECT_EQ(offered, (std::vector<int>{kRewardCharWeapon, kRewardSuicideSquad}));
  // After two levels the key holds the reward offered last. The fallback of -1 is no reward the
  // test expects, so a missing key cannot pass.
  EXPECT_EQ(engine::Prefs::GetInt(RewardButtonPopUpActivator::CurrentRewardThingIndexKey, -1),
            kRewardSuicideSquad);
}

// An expired offer used to stay under the open pop-up and still pay.
TEST_F(RewardOffers, AnOfferThatGoesAwayClosesItsPopUpAndPaysNothing) {
  RewardButtonPopUpActivator* point = MakePoint(kRewardMoneyIncasatorCar);
  StandOn(*point);
  // Only the point is switched off; the leader stays where he is, so it is the loss of the offer
  // that closes the pop-up, not a step off the trigger.
  point->gameObject()->SetActive(false);  // the offer expires
  rt.StepFrames(2);
  EXPECT_FALSE(popUp->IsShown());
  // The button is pressed although the pop-up is closed. The handler has to refuse without an
  // offer, which the unchanged wallet and the absence of a started ad show.
  PressAndWatch(&BotCommandGunsRewarder::ApplyMoneyIncasatorCarReward);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 0);
  EXPECT_TRUE(Events("video_ads_started").empty());
}

// The pop-up subscribes after the level's points have dropped an earlier
// level's subscribers, whichever woke first.
TEST_F(RewardOffers, PointsClearTheOpenEventBeforeThePopUpSubscribes) {
  UIManager::currentState = GameState::None;
  int stale = 0;
  // The open event is static and outlives a level, so this counter plays a subscriber left behind
  // by an earlier one. It must still be 0 after the offer opens.
  RewardButtonPopUpActivator::SetObjectsForReward += [&stale](const RewardOffer&) { ++stale; };
  GameObject* panel = GameObject::Create("NextLevelPopUp");
  auto* next = panel->AddComponent<BotCommandGunsRewarder>();
  for (int i = 0; i < kRewardCount; ++i)
    next->buttons.emplace_back(GameObject::Create("B" + std::to_string(i), panel->transform()));
  // This is the harder order: the point wakes last, so if the pop-up subscribed on waking, the
  // point's clearing would take that subscription away. The frame stepped below lets both finish
  // before Game begins.
  RewardButtonPopUpActivator* point =
      MakePoint(kRewardMoneyIncasatorCar, 10);  // woke after the pop-up
  rt.Step();
  UIManager::currentState = GameState::Game;
  Place(point->transform()->position() + Vec3(0.5f, 0, 0));
  ASSERT_GE(rt.StepUntil([&] { return next->IsShown(); }, 60), 0)
      << "the pop-up lost its subscription";
  EXPECT_EQ(stale, 0);
  EXPECT_FALSE(popUp->IsShown()) << "the earlier pop-up was dropped with the rest";
}

}  // namespace
