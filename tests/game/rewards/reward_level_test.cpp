// The rewards of the shipped first level as the player meets them: the
// weapon reward point, the first air drop after Play and the cash truck's
// wreck.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/economy/money_manager.h"
#include "game/events/air_drop_controller.h"
#include "game/events/cash_truck.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/rewards/bot_command_guns_rewarder.h"
#include "game/rewards/reward_button_pop_up_activator.h"
#include "services/ads/ads_system.h"
#include "tests/game/level/level_world.h"
#include "tests/services/services_test_util.h"

using engine::GameObject;
using engine::Prefs;
using engine::Vec3;

namespace {

// Builds the real level for each test, presses Play and hands over one frame into GameState::Game,
// so a test's own frame counts start one frame after the press.
class RewardLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prefs are opened and seeded before the world is loaded, so whatever the level reads from
    // them while waking already finds TotalFinishedScenes at 3.
    ASSERT_TRUE(Prefs::Open(dir.path()).Ok());
    sdk::AnalyticsSdk::Init(dir.path());
    Prefs::SetInt("TotalFinishedScenes", 3);  // past the first visit's guides
    world = std::make_unique<level_test::LevelWorld>();
    ASSERT_TRUE(world->Load()) << level_test::Joined(world->errors());
    world->rt().StepFrames(5);
    ASSERT_TRUE(world->Press("PlayButton"));
    world->rt().Step();
    ASSERT_EQ(UIManager::currentState, GameState::Game);
  }
  void TearDown() override {
    // The world goes before the prefs close, so objects that touch the prefs while being destroyed
    // still find them open.
    world.reset();
    Prefs::Close();
  }
  engine::Runtime& rt() { return world->rt(); }
  // Finds the leader by tag, layer and the MoneyManager he carries, all three together. The
  // callback returns true to go on, so the walk ends at the first match; with no match the result
  // is null and the caller has to check it.
  GameObject* Leader() const {
    GameObject* leader = nullptr;
    world->rt().activeScene()->ForEachObject([&](GameObject* g) {
      if (g->CompareTag("PlayerLeader") && g->layer() == engine::LayerMask::NameToLayer("Player") &&
          g->GetComponent<MoneyManager>())
        leader = g;
      return leader == nullptr;
    });
    return leader;
  }

  engine::LogCapture quiet;
  services_test::AdsTestEnvironment env;
  services_test::TempDir dir;
  std::unique_ptr<level_test::LevelWorld> world;
};

TEST_F(RewardLevel, WeaponPointRaisesTheArmysWeaponLevelOnceAndHidesAtTheTop) {
  auto* point = world->Named("RewardPoint1")->GetComponent<RewardButtonPopUpActivator>();
  ASSERT_TRUE(point);
  ASSERT_EQ(point->Index(), kRewardWeaponsArmy);
  ReforgeWeaponUpgradeController* workshop = point->_reforgeWeaponUpgradeController.get();
  ASSERT_TRUE(workshop) << "the point names the player's workshop";
  // The workshop bought: its building goes up with the upgrade zone in it.
  for (engine::Transform* t = workshop->transform(); t; t = t->parent())
    t->gameObject()->SetActive(true);
  ASSERT_EQ(workshop->WeaponLvl(), 1);
  auto* ads = engine::FindObjectOfType<AdsSystem>();
  ASSERT_TRUE(ads);
  // StepUntil gives the frames it took, and a negative number when the limit ran out; 600 frames
  // are ten seconds. The ad has to be ready before the leader steps on the point.
  ASSERT_GE(rt().StepUntil([&] { return ads->IsAvailableRV(); }, 600), 0);
  GameObject* leader = Leader();
  ASSERT_TRUE(leader);
  leader->transform()->SetPosition(point->transform()->position() + Vec3(0.5f, 0, 0));
  ASSERT_GE(
      rt().StepUntil([&] { return world->Shown("RewardPopUp") && world->Shown("Watch1"); }, 120),
      0);
  ASSERT_TRUE(world->Press("Watch1"));
  rt().StepFrames(60 * 4);
  EXPECT_EQ(workshop->WeaponLvl(), 2);
  EXPECT_FALSE(point->gameObject()->activeSelf());
  const auto watched = services_test::AnalyticsEvents(dir.path(), "video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0]["placement"], "weapon_army_upgrade");
  EXPECT_EQ(watched[0]["result"], "watched");
  // At the top the point is refused: shown again, it hides.
  workshop->SetWeaponLvl(workshop->_reforgeCosts->maxWeaponLvl);
  point->gameObject()->SetActive(true);
  rt().StepFrames(2);
  EXPECT_FALSE(point->gameObject()->activeSelf());
  EXPECT_FALSE(world->Shown("RewardPopUp"));
}

// A point missing one of these would hide itself as if its reward were used up.
TEST_F(RewardLevel, EveryPointIsWiredToWhatItsRewardsActOn) {
  for (const char* name :
       {"RewardPoint1", "RewardPoint2", "RewardPoint3", "AirDropReward", "TruckReward"}) {
    GameObject* g = world->Named(name);
    ASSERT_TRUE(g) << name;
    auto* p = g->GetComponent<RewardButtonPopUpActivator>();
    ASSERT_TRUE(p) << name;
    EXPECT_TRUE(p->_moneyManager) << name;
    EXPECT_TRUE(p->_reforgeWeaponUpgradeController) << name;
    EXPECT_TRUE(p->_unitsPurchaseController) << name;
    EXPECT_TRUE(p->charWeaponsController) << name << ": the leader's weapon looks";
    EXPECT_TRUE(p->_rewardBotCommandManager) << name << ": the level's reward squad";
  }
  EXPECT_TRUE(world->Shown("RewardPoint3")) << "the alternating point has something to offer";
}

TEST_F(RewardLevel, FirstAirDropLandsAtItsPointAboutSevenSecondsAfterPlay) {
  GameObject* reward = world->Named("AirDropReward");
  GameObject* first = world->Named("DropPoint1");
  ASSERT_TRUE(reward && first);
  const int frames = rt().StepUntil([&] { return reward->activeSelf(); }, 60 * 15);
  ASSERT_GE(frames, 0);
  // SetUp already stepped one frame after the press, hence the + 1. With 455 frames counted here
  // the sum is 456 / 60 = 7.6 s, and the tolerance of 0.1 s allows about six frames either way.
  EXPECT_NEAR((frames + 1) / 60.0, 7.6, 0.1);
  const Vec3 at = first->transform()->position() + Vec3(1.5f, -0.1f, -4.4f);
  EXPECT_LT(engine::math::Distance(reward->transform()->position(), at), 0.01f);
}

TEST_F(RewardLevel, ADestroyedTruckLeavesItsOfferForNinetySeconds) {
  auto* controller = engine::FindObjectOfType<CarIncasatorRewardController>();
  ASSERT_TRUE(controller && controller->carHealth);
  // The Ref turns false once its object is destroyed, which a raw pointer could not show; the last
  // check relies on it.
  engine::Ref<GameObject> root(controller->gameObject());
  GameObject* reward = controller->rewardObject.get();
  ASSERT_TRUE(reward);
  rt().StepFrames(60);
  controller->carHealth->TakeDamage(1000000);
  rt().Step();
  ASSERT_TRUE(reward->activeSelf());
  // The two waits bracket the ninety seconds: after 89 s (5340 frames) the offer still stands, and
  // two seconds later it is hidden and the controller's object destroyed.
  rt().StepFrames(60 * 89);
  EXPECT_TRUE(reward->activeSelf());
  rt().StepFrames(60 * 2);
  EXPECT_FALSE(reward->activeSelf());
  EXPECT_FALSE(root);
}

}  // namespace
