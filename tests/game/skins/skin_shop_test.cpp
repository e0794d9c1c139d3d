// The skin shop in the shipped hub, pressed as a player would: buying a hero
// skin with gems, unlocking it through a rewarded ad, the order the skins are
// sold in, and what the next level and the next start of the game make of it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/player_health.h"
#include "game/economy/gems_valute_manager.h"
#include "game/skins/skin_holders.h"
#include "services/ads/ads_system.h"
#include "services/sdk/analytics_sdk.h"
#include "tests/game/level/level_world.h"
#include "tests/services/services_test_util.h"

using engine::Prefs;
using level_test::LevelWorld;

namespace {

class SkinShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Prefs::Open(dir.path()).Ok());
    sdk::AnalyticsSdk::Init(dir.path());
    // Past the first visit, whose boat keeps the shop shut, and past the
    // weapon guide of the second.
    Prefs::SetInt("TotalFinishedScenes", 3);
  }
  void TearDown() override {
    world.reset();
    Prefs::Close();
  }
  void OpenHub(int gems) {
    Prefs::SetInt(GemsValuteManager::countGemsPrefsId, gems);
    world = std::make_unique<LevelWorld>();
    ASSERT_TRUE(world->Load(level_test::kHubIndex)) << ::testing::PrintToString(world->errors());
    world->rt().StepFrames(90);  // the shop's set-up and its 1 s markers
    ASSERT_TRUE(world->Press("SkinShopButton"));
    world->rt().StepFrames(5);
    ASSERT_TRUE(world->Shown("SkinShop"));
    ASSERT_EQ(UIManager::currentState, GameState::PreGame);
  }
  std::vector<nlohmann::json> Events(const std::string& name) {
    return services_test::AnalyticsEvents(dir.path(), name);
  }
  int HeroWorn() {
    auto* heroes = engine::FindObjectOfType<CharSkinController>();
    return heroes ? heroes->CurrentSkin() : -1;
  }
  PlayerHealth* LevelLeader() {
    engine::GameObject* leader = nullptr;
    world->rt().activeScene()->ForEachObject([&](engine::GameObject* g) {
      if (g->CompareTag("PlayerLeader") && g->GetComponent<PlayerHealth>()) leader = g;
      return leader == nullptr;
    });
    return leader ? leader->GetComponent<PlayerHealth>() : nullptr;
  }

  services_test::AdsTestEnvironment env;
  services_test::TempDir dir;
  std::unique_ptr<LevelWorld> world;
};

}  // namespace

TEST_F(SkinShopTest, BuyingHeroSkinOneWithGemsWearsItHereInTheNextLevelAndAfterARestart) {
  OpenHub(120);
  ASSERT_TRUE(world->Press("HeroSkin1"));
  world->rt().StepFrames(2);
  ASSERT_TRUE(world->Shown("BuyButton"));
  EXPECT_FALSE(world->Shown("AdButton")) << "120 gems pay for it: no ad is offered";
  ASSERT_TRUE(world->Press("BuyButton"));
  world->rt().StepFrames(2);

  EXPECT_EQ(Prefs::GetInt("OpenedSkinPrefs1", 0), 1);
  EXPECT_EQ(Prefs::GetInt("PlayerCountGems", -1), 20);
  EXPECT_EQ(GemsValuteManager::GemsCount(), 20);
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 1);
  EXPECT_EQ(HeroWorn(), 1);
  const auto unlocks = Events("skin_unlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].dump(), R"({"skin_name":"hitman","skin_rarity":"common","skin_type":"hero",)"
                               R"("unlock_type":"random_currency"})");

  ASSERT_TRUE(world->Press("CloseShop"));
  world->rt().StepFrames(2);
  EXPECT_EQ(HeroWorn(), 1) << "leaving the shop keeps the bought skin on";
  ASSERT_TRUE(world->rt().LoadSceneNow(level_test::kLevel1Index));
  world->rt().StepFrames(2);
  PlayerHealth* leader = LevelLeader();
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->HealthPoints(), 2000) << "hero skin 1's hit points";

  // A restart of the game: the store is read afresh from its file.
  world.reset();
  ASSERT_TRUE(Prefs::Commit());
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(dir.path()).Ok());
  world = std::make_unique<LevelWorld>();
  ASSERT_TRUE(world->Load(level_test::kLevel1Index));
  world->rt().StepFrames(2);
  ASSERT_NE(LevelLeader(), nullptr);
  EXPECT_EQ(LevelLeader()->HealthPoints(), 2000);
  EXPECT_EQ(HeroWorn(), 1);
}

// The ad flag used to share "DifficultyOfLvl" with the level's difficulty
// label, a text: the ad erased the label.
TEST_F(SkinShopTest, WithTooFewGemsTheAdUnlocksTheSkinKeepsTheGemsAndLeavesTheDifficultyLabel) {
  Prefs::SetString("DifficultyOfLvl", "middle");
  OpenHub(80);
  ASSERT_TRUE(world->Press("HeroSkin1"));
  world->rt().StepFrames(2);
  ASSERT_TRUE(world->Press("BuyButton"));
  world->rt().StepFrames(40);
  EXPECT_EQ(Prefs::GetInt("OpenedSkinPrefs1", 0), 0) << "80 gems do not pay 100";
  EXPECT_EQ(GemsValuteManager::GemsCount(), 80);
  ASSERT_TRUE(world->Shown("AdButton"));

  auto* ads = engine::FindObjectOfType<AdsSystem>();
  ASSERT_NE(ads, nullptr);
  ASSERT_GE(world->rt().StepUntil([&] { return ads->IsAvailableRV(); }, 600), 0);
  world->rt().StepFrames(2);
  ASSERT_TRUE(world->Press("AdButton"));
  EXPECT_TRUE(world->Shown("AdBlocker"));
  EXPECT_EQ(Prefs::GetInt("SkinAdPendingPrefs", 0), 1);
  EXPECT_EQ(Prefs::GetString("PlacementReward", " "), "buying_skin");
  ASSERT_GT(world->rt().StepUntil([] { return Prefs::GetInt("OpenedSkinPrefs1", 0) == 1; }, 600),
            0);
  world->rt().StepFrames(40);

  EXPECT_EQ(GemsValuteManager::GemsCount(), 80);
  EXPECT_EQ(Prefs::GetInt("PlayerCountGems", -1), 80);
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 1);
  EXPECT_EQ(Prefs::GetInt("SkinAdPendingPrefs", -1), 0);
  EXPECT_FALSE(world->Shown("AdBlocker"));
  EXPECT_EQ(Prefs::GetString("DifficultyOfLvl", "?"), "middle");
  const auto unlocks = Events("skin_unlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0]["unlock_type"], "specific_ads");
}

TEST_F(SkinShopTest, ASkinOutOfOrderOnlyShakesAndOffersNothing) {
  OpenHub(500);
  ASSERT_TRUE(world->Press("HeroSkin2"));  // skin 1 is not owned yet
  world->rt().StepFrames(2);
  EXPECT_FALSE(world->Shown("BuyButton"));
  EXPECT_FALSE(world->Shown("AdButton"));
  EXPECT_FALSE(world->Shown("Price"));
  EXPECT_EQ(HeroWorn(), 0);
  EXPECT_EQ(Prefs::GetInt("OpenedSkinPrefs2", 0), 0);
}

// The ad's answer arrives once the shop's panel is gone (its buyers and
// skin buttons with it): the skin is the player's all the same, and nothing
// touches the buttons that were.
TEST_F(SkinShopTest, AnAdRewardAfterTheShopIsGoneStillOwnsTheSkin) {
  OpenHub(0);
  auto* ads = engine::FindObjectOfType<AdsSystem>();
  ASSERT_GE(world->rt().StepUntil([&] { return ads->IsAvailableRV(); }, 600), 0);
  ASSERT_TRUE(world->Press("HeroSkin1"));
  world->rt().StepFrames(2);
  ASSERT_TRUE(world->Press("AdButton"));
  engine::Destroy(world->Named("SkinShop"));
  world->rt().StepFrames(2);
  ASSERT_EQ(world->Named("AdButton"), nullptr);
  ASSERT_GT(world->rt().StepUntil([] { return Prefs::GetInt("SkinAdPendingPrefs", 1) == 0; }, 600),
            0);
  EXPECT_EQ(Prefs::GetInt("OpenedSkinPrefs1", 0), 1);
  EXPECT_EQ(GemsValuteManager::GemsCount(), 0);
}

TEST_F(SkinShopTest, AnAdCutOffByTheEndOfTheProcessIsReportedCancelledAtTheNextVisit) {
  Prefs::SetInt("SkinAdPendingPrefs", 1);
  Prefs::SetString("PlacementReward", "buying_skin_weapon");
  OpenHub(0);
  world->rt().StepFrames(60);  // the watch report waits half a second
  EXPECT_EQ(Prefs::GetInt("SkinAdPendingPrefs", -1), 0);
  const auto watches = Events("video_ads_watch");
  ASSERT_EQ(watches.size(), 1u);
  EXPECT_EQ(watches[0]["placement"], "buying_skin_weapon");
  EXPECT_EQ(watches[0]["result"], "canceled");
}

// The marker on the shop button: shown a second into the visit when a skin
// past the first of its tab is not stored as owned and the gems pay for it.
TEST_F(SkinShopTest, TheAffordabilityMarkerSkipsTheFirstSkinsAndOwnedOnes) {
  struct Case {
    const char* what;
    int gems;
    std::vector<const char*> owned;
    bool shown;
  } cases[] = {
      {"nothing affordable", 79, {}, false},
      {"the cheapest gun", 80, {}, true},
      {"the affordable ones are owned",
       110,
       {"OpenedSkinPrefs1", "OpenedSkinWeaponsPrefs1"},
       false},
      {"the same gems, nothing owned", 110, {}, true},
  };
  for (const Case& c : cases) {
    for (const char* key : c.owned) Prefs::SetInt(key, 1);
    Prefs::SetInt(GemsValuteManager::countGemsPrefsId, c.gems);
    world = std::make_unique<LevelWorld>();
    ASSERT_TRUE(world->Load(level_test::kHubIndex));
    world->rt().StepFrames(90);
    EXPECT_EQ(world->Shown("Affordable"), c.shown) << c.what;
    world.reset();
    for (const char* key : c.owned) Prefs::SetInt(key, 0);
  }
}

// The weapons tab: its buttons show each gun's damage per second, and a gun
// bought is worn by the leader's weapon holder.
TEST_F(SkinShopTest, TheWeaponsTabSellsGunsWithTheirDamagePerSecond) {
  OpenHub(100);
  ASSERT_TRUE(world->Press("WeaponsTab"));
  world->rt().StepFrames(2);
  EXPECT_TRUE(world->Shown("Weapons"));
  EXPECT_FALSE(world->Shown("Heroes"));
  ASSERT_TRUE(world->Press("WeaponSkin1"));
  world->rt().StepFrames(2);
  engine::Text* stats = world->Named("WeaponSkin1")
                            ->transform()
                            ->Find("Stats")
                            ->gameObject()
                            ->GetComponent<engine::Text>();
  EXPECT_EQ(stats->text, "DPS 133");
  ASSERT_TRUE(world->Press("BuyButton"));
  world->rt().StepFrames(2);
  EXPECT_EQ(Prefs::GetInt("OpenedSkinWeaponsPrefs1", 0), 1);
  EXPECT_EQ(GemsValuteManager::GemsCount(), 20);
  auto* guns = engine::FindObjectOfType<CharWeaponsController>();
  ASSERT_NE(guns, nullptr);
  EXPECT_EQ(guns->CurrentSkin(), 1);
  const auto unlocks = Events("skin_unlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0]["skin_type"], "weapon");
  EXPECT_EQ(unlocks[0]["skin_name"], "uzi");
}

// While the shop is open the preview camera flies to the leader, follows him
// and turns about him; closing the shop switches it off.
TEST_F(SkinShopTest, ThePreviewCameraOrbitsTheLeaderWhileTheShopIsOpen) {
  OpenHub(0);
  engine::GameObject* preview = world->Named("SkinPreviewCamera");
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->activeInHierarchy());
  world->rt().StepFrames(60);  // its half-second wait and the flight
  engine::Transform* leader = preview->transform()->parent();
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->gameObject()->name(), "MapCharacter");
  const engine::Vec3 before = preview->transform()->position() - leader->position();
  EXPECT_NEAR(engine::math::Distance(before, engine::Vec3(0)), std::sqrt(1.5f * 1.5f + 4 * 4),
              0.05f);
  world->rt().StepFrames(60);
  const engine::Vec3 after = preview->transform()->position() - leader->position();
  EXPECT_NEAR(engine::math::Distance(after, engine::Vec3(0)),
              engine::math::Distance(before, engine::Vec3(0)), 0.05f);
  EXPECT_GT(engine::math::Distance(before, after), 0.5f) << "it turned about him";
  ASSERT_TRUE(world->Press("CloseShop"));
  EXPECT_FALSE(preview->activeInHierarchy());
  EXPECT_EQ(UIManager::currentState, GameState::None);
}

// The visit after the second level, with gems: the guide points the way to
// the second gun and lets go once it is bought.
TEST_F(SkinShopTest, TheGuideLeadsToTheSecondGunAndLetsGoOnceItIsBought) {
  Prefs::SetInt("TotalFinishedScenes", 2);
  OpenHub(100);
  world->rt().StepFrames(30);
  EXPECT_TRUE(world->Shown("ShopHand"));
  EXPECT_TRUE(world->Shown("GuideBlocker"));
  ASSERT_TRUE(world->Press("WeaponsTab"));
  ASSERT_TRUE(world->Press("WeaponSkin1"));
  world->rt().StepFrames(2);
  ASSERT_TRUE(world->Press("BuyButton"));
  world->rt().StepFrames(2);
  EXPECT_EQ(Prefs::GetInt("OpenedSkinWeaponsPrefs1", 0), 1);
  EXPECT_FALSE(world->Shown("ShopHand"));
  EXPECT_FALSE(world->Shown("GuideBlocker"));
}

// With gems short of the guided gun the guide stays away: it used to hold the
// map and the play button shut until an ad happened to be ready.
TEST_F(SkinShopTest, TheGuideStaysAwayWhenTheGemsDoNotPayForTheGun) {
  Prefs::SetInt("TotalFinishedScenes", 2);
  Prefs::SetInt(GemsValuteManager::countGemsPrefsId, 2);
  world = std::make_unique<LevelWorld>();
  ASSERT_TRUE(world->Load(level_test::kHubIndex));
  world->rt().StepFrames(120);
  EXPECT_FALSE(world->Shown("ShopHand"));
  EXPECT_FALSE(world->Shown("GuideBlocker"));
}
