// The level's state machine: the screens it switches, the state changes it
// sees (and the ones it must not), the buttons that leave a level with their
// interstitial offer, the cool-down between interstitials across scenes, and
// the pause snapshot that an interstitial clears.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/level_links.h"
#include "flow/settings/settings_handler.h"
#include "services/ads/ads_system.h"
#include "services/ads/interstitial_cooldown.h"
#include "tests/flow/flow_world.h"
#include "tests/services/services_test_util.h"

using engine::GameObject;
using engine::Prefs;
using flow_test::FlowWorld;

namespace {

// Sets a state in its Update and puts None back in its LateUpdate: a state
// that lives only inside one frame.
class StateFlicker : public engine::Behaviour {
 public:
  GameState flash = GameState::Game;
  bool armed = false;
  const char* TypeName() const override { return "StateFlicker"; }

 protected:
  void Update() override {
    if (armed) UIManager::currentState = flash;
  }
  void LateUpdate() override {
    if (!armed) return;
    UIManager::currentState = GameState::None;
    armed = false;
  }
};

// A level's screens as the designer lays them out: the menu up, the rest down
// (the mini-map starts up and the manager hides it), a settings panel whose
// button frame play hides.
struct LevelScreens {
  GameObject* menu = nullptr;
  GameObject* hud = nullptr;
  GameObject* complete = nullptr;
  GameObject* lose = nullptr;
  GameObject* miniMap = nullptr;
  GameObject* settingsRoot = nullptr;
  StateFlicker* flicker = nullptr;
};

class GameStateTest : public ::testing::Test {
 protected:
  explicit GameStateTest(int sceneCount = 4) : w(sceneCount) {
    w.extra = [this](engine::Scene& scene, int index) {
      if (withAds) GameObject::CreateIn(&scene, "Ads")->AddComponent<AdsSystem>();
      if (index < 2) return;
      auto make = [&](const char* name, bool on) {
        GameObject* g = GameObject::CreateIn(&scene, name);
        g->SetActiveSelfWithoutCalls(on);
        return g;
      };
      s = LevelScreens{};
      s.menu = make("MainMenu", true);
      s.hud = make("Hud", false);
      s.complete = make("LevelComplete", false);
      s.lose = make("LevelLose", false);
      s.miniMap = make("MiniMap", true);
      s.settingsRoot = make("SettingsRoot", true);
      auto* settings = make("Settings", true)->AddComponent<SettingsHandler>();
      settings->_root = s.settingsRoot;
      UIManager* ui = scene.FindObjectOfType<UIManager>(true);
      ui->mainMenuScreen = s.menu;
      ui->hudScreen = s.hud;
      ui->levelCompleteScreen = s.complete;
      ui->levelLoseScreen = s.lose;
      ui->_miniMap = s.miniMap;
      // Made after the manager, so it sets its state after the manager's Update.
      s.flicker = make("Flicker", true)->AddComponent<StateFlicker>();
    };
  }

  // Steps until the ad service of the scene has both kinds of ad ready.
  void WaitForAds() {
    AdsSystem* ads = engine::FindObjectOfType<AdsSystem>();
    ASSERT_NE(ads, nullptr);
    ASSERT_GE(w.rt.StepUntil([&] { return ads->IsAvailableRV() && ads->IsAvailableInter(); }, 600),
              0);
  }

  static std::string AdLine(const char* head, const char* placement, const char* result) {
    return std::string("<color=red>") + head + ":AdType:interstitial: Placement:" + placement +
           ": Result:" + result + "</color>";
  }

  bool withAds = false;
  LevelScreens s;
  FlowWorld w;
};

// [SECTION] the state switch

TEST_F(GameStateTest, PlayButtonSwapsTheMenuForTheHudAndMiniMap) {
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  EXPECT_EQ(UIManager::currentState, GameState::None);
  EXPECT_TRUE(s.menu->activeSelf());
  EXPECT_FALSE(s.miniMap->activeSelf()) << "hidden on creation";
  EXPECT_TRUE(s.settingsRoot->activeSelf());

  w.Manager()->OnPlayButton();
  w.rt.Step();
  EXPECT_EQ(w.Manager()->PreviousState(), GameState::Game);
  EXPECT_FALSE(s.menu->activeSelf());
  EXPECT_TRUE(s.hud->activeSelf());
  EXPECT_TRUE(s.miniMap->activeSelf());
  EXPECT_FALSE(s.settingsRoot->activeSelf());
}

TEST_F(GameStateTest, StateSetAndResetWithinOneFrameGoesUnseen) {
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  s.flicker->armed = true;
  w.rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::None);
  EXPECT_EQ(w.Manager()->PreviousState(), GameState::None);
  EXPECT_TRUE(s.menu->activeSelf());
  EXPECT_FALSE(s.hud->activeSelf());
  EXPECT_FALSE(s.miniMap->activeSelf());

  // A lose that lasts one frame brings no lose screen either.
  s.flicker->flash = GameState::LevelFailed;
  s.flicker->armed = true;
  w.rt.StepFrames(120);
  EXPECT_FALSE(s.lose->activeSelf());

  // The same state held over a frame boundary is seen.
  UIManager::currentState = GameState::Game;
  w.rt.Step();
  EXPECT_TRUE(s.hud->activeSelf());
}

struct EndScreenCase {
  const char* name;
  GameState state;
  float delay;  // [s]
  bool lose;    // which screen comes up
};

class EndScreenTest : public GameStateTest, public ::testing::WithParamInterface<EndScreenCase> {};

TEST_P(EndScreenTest, EndScreenReplacesTheHudAfterItsDelay) {
  const EndScreenCase c = GetParam();
  ASSERT_TRUE(w.Load(2));
  w.Manager()->OnPlayButton();
  w.rt.Step();
  ASSERT_TRUE(s.hud->activeSelf());
  UIManager::currentState = c.state;
  w.rt.Step();  // the switch sees it and starts the wait
  GameObject* screen = c.lose ? s.lose : s.complete;
  GameObject* other = c.lose ? s.complete : s.lose;
  const int frames = static_cast<int>(c.delay * 60.0f);
  w.rt.StepFrames(frames - 3);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_TRUE(s.hud->activeSelf());
  w.rt.StepFrames(5);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  EXPECT_FALSE(s.hud->activeSelf());
  EXPECT_FALSE(s.miniMap->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Flow, EndScreenTest,
    ::testing::Values(EndScreenCase{"Lost", GameState::LevelFailed, 0.75f, true},
                      EndScreenCase{"Won", GameState::LevelComplete, 1.9f, false}),
    [](const auto& test) { return std::string(test.param.name); });

// [SECTION] leaving the level

TEST_F(GameStateTest, NextButtonActsOnlyOnAWonLevel) {
  LevelLinks::GetStateInstanceName = [] { return std::string("4711"); };
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  for (GameState state : {GameState::None, GameState::Menu, GameState::PreGame, GameState::Game,
                          GameState::LevelFailed}) {
    UIManager::currentState = state;
    engine::Time::SetTimeScale(0.5f);
    w.Manager()->LoadNextLevel();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f) << GameStateName(state);
  }
  engine::Time::SetTimeScale(1);
  w.rt.StepFrames(60);
  EXPECT_EQ(w.Index(), 2);
  EXPECT_EQ(w.CountLines("LevelFinish_"), 0u);
  EXPECT_FALSE(Prefs::HasKey(UIManager::InstanceIDStateKey));

  UIManager::currentState = GameState::LevelComplete;
  engine::Time::SetTimeScale(0.5f);
  w.Manager()->LoadNextLevel();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(Prefs::GetString(UIManager::InstanceIDStateKey, " "), "4711");
  EXPECT_EQ(w.CountLines("win result:"), 1u);
  EXPECT_EQ(w.CountLines("time: 100 progress"), 1u);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1), 2);
  w.rt.StepFrames(32);
  EXPECT_EQ(w.Index(), 1);
}

TEST_F(GameStateTest, RestartWithNoAdReadyReportsItAndGoesToTheHub) {
  LevelLinks::currentProgress = [] { return 60; };
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  w.Manager()->RestartLevel();
  EXPECT_EQ(w.log.Count(AdLine("AdAvailable", "level_failed", "not_available")), 1u);
  EXPECT_EQ(w.CountLines("AdStarted:"), 0u);
  EXPECT_EQ(w.CountLines("lose result: 0 time: 60 progress"), 1u);
  w.rt.StepFrames(32);
  EXPECT_EQ(w.Index(), 1);
}

TEST_F(GameStateTest, QuitLoadsTheHubAtOnceWithoutAReport) {
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  w.Manager()->RestartLevelOnQuit();
  w.rt.Step();
  EXPECT_EQ(w.Index(), 1);
  EXPECT_EQ(w.CountLines("LevelFinish_"), 0u);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1), 1);
}

TEST_F(GameStateTest, OneLevelEndReportPerScene) {
  ASSERT_TRUE(w.Load(2));
  w.rt.Step();
  UIManager::currentState = GameState::LevelComplete;
  w.Manager()->LoadNextLevel();
  w.Manager()->LoadNextLevel();
  w.Manager()->RestartLevel();
  w.Progression()->ReloadScene();  // the framework's replay, in the same scene
  EXPECT_EQ(w.CountLines("LevelFinish_"), 1u);
  EXPECT_EQ(w.CountLines("Restart_"), 0u);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1), 2) << "the level counted once";
  ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 60), 0);

  // The next level scene has its own report.
  ASSERT_TRUE(w.Load(3));
  w.rt.Step();
  w.Manager()->RestartLevel();
  EXPECT_EQ(w.CountLines("LevelFinish_"), 2u);
  EXPECT_EQ(w.CountLines("LevelFinish_2: Level_2 lvl_name:"), 1u);
}

// [SECTION] interstitials

class GameStateAdsTest : public GameStateTest {
 protected:
  GameStateAdsTest() { withAds = true; }
  // Test credentials and a quick, reliable ad network; the scenes' ad
  // services are made only when a scene loads, after this.
  services_test::AdsTestEnvironment env;
};

TEST_F(GameStateAdsTest, CoolDownAfterAWinSpansScenesAndStandsStillAtTimeScaleZero) {
  ASSERT_TRUE(w.Load(2));
  WaitForAds();
  UIManager::currentState = GameState::LevelComplete;
  w.Manager()->LoadNextLevel();
  AdsSystem* ads = engine::FindObjectOfType<AdsSystem>();
  EXPECT_TRUE(ads->IsShownReward());
  EXPECT_EQ(w.log.Count(AdLine("AdAvailable", "level_finish", "success")), 1u);
  EXPECT_EQ(w.log.Count(AdLine("AdStarted", "level_finish", "started")), 1u);
  ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 60), 0);
  // The hub has no state machine: the cool-down waits there.
  w.rt.StepFrames(600);
  const float counted = Prefs::GetFloat(UIManager::TimerForAdsKey, 0);
  EXPECT_GT(counted, 0.4f);
  EXPECT_LT(counted, 0.6f);

  ASSERT_TRUE(w.Load(3));
  w.rt.StepFrames(20 * 60);
  EXPECT_NEAR(Prefs::GetFloat(UIManager::TimerForAdsKey, 0), counted + 20.0f, 0.05f);
  engine::Time::SetTimeScale(0);
  w.rt.StepFrames(30 * 60);
  EXPECT_NEAR(Prefs::GetFloat(UIManager::TimerForAdsKey, 0), counted + 20.0f, 0.05f);
  engine::Time::SetTimeScale(1);
  ads = engine::FindObjectOfType<AdsSystem>();
  ASSERT_TRUE(ads->IsAvailableRV());
  w.Manager()->RestartLevel();
  EXPECT_EQ(w.log.Count(AdLine("AdAvailable", "level_failed", "not_available")), 1u)
      << "refused during the cool-down";
  ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 60), 0);

  // A restart: the remaining time is counted in the next level.
  ASSERT_TRUE(w.Load(2));
  WaitForAds();
  ads = engine::FindObjectOfType<AdsSystem>();
  const float before = Prefs::GetFloat(UIManager::TimerForAdsKey, 0);
  EXPECT_GE(before, counted + 20.4f) << "the hub load's half second counts too";
  const int frames = w.rt.StepUntil([&] { return !ads->IsShownReward(); }, 40 * 60);
  ASSERT_GE(frames, 0);
  EXPECT_EQ(Prefs::GetFloat(UIManager::TimerForAdsKey, -1), 0.0f);
  EXPECT_NEAR(before + frames / 60.0f, InterstitialCooldown::kSeconds, 0.05f);

  // Free again; a loss's interstitial does not start a new cool-down.
  w.Manager()->RestartLevel();
  EXPECT_EQ(w.log.Count(AdLine("AdAvailable", "level_failed", "success")), 1u);
  EXPECT_EQ(w.log.Count(AdLine("AdStarted", "level_failed", "started")), 1u);
  EXPECT_FALSE(ads->IsShownReward());
}

// Regression: the interstitial's offer was decided by the rewarded ad's
// readiness, so "started" and the cool-down came with no interstitial shown.
struct InterOfferCase {
  const char* name;
  bool networkUp;         // off: no rewarded ad is available, the interstitial still is
  bool interstitialUsed;  // the ready interstitial was shown just before
  bool shown;
};

void PrintTo(const InterOfferCase& c, std::ostream* os) { *os << c.name; }

class InterOfferTest : public GameStateAdsTest,
                       public ::testing::WithParamInterface<InterOfferCase> {};

TEST_P(InterOfferTest, OfferFollowsTheInterstitialsOwnReadiness) {
  const InterOfferCase c = GetParam();
  ASSERT_TRUE(w.Load(2));
  WaitForAds();
  if (c.interstitialUsed) sdk::AdMediation::ShowInterstitial(services_test::kInterId);
  engine::Device::SetNetworkReachable(c.networkUp);
  w.rt.Step();
  AdsSystem* ads = engine::FindObjectOfType<AdsSystem>();
  ASSERT_EQ(ads->IsAvailableRV(), c.networkUp);
  ASSERT_EQ(ads->IsAvailableInter(), !c.interstitialUsed);
  UIManager::currentState = GameState::LevelComplete;
  w.Manager()->LoadNextLevel();
  EXPECT_EQ(w.log.Count(AdLine("AdAvailable", "level_finish", c.shown ? "success" : "not_available")),
            1u);
  EXPECT_EQ(w.log.Count(AdLine("AdStarted", "level_finish", "started")), c.shown ? 1u : 0u);
  EXPECT_EQ(ads->IsShownReward(), c.shown) << "the cool-down starts only with an ad shown";
  if (c.shown) {
    EXPECT_TRUE(sdk::AdMediation::Card().showing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, InterOfferTest,
    ::testing::Values(InterOfferCase{"InterstitialReadyRewardedNot", false, false, true},
                      InterOfferCase{"RewardedReadyInterstitialNot", true, true, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameStateAdsTest, InterstitialClearsThePauseSnapshotSoNoGameClosedFollows) {
  for (bool adReady : {false, true}) {
    SCOPED_TRACE(adReady ? "ad ready" : "no ad");
    Prefs::SetInt(AdsSystem::ShownRewardId, 1);
    ASSERT_TRUE(w.Load(2));
    if (adReady) WaitForAds();
    w.rt.Step();
    w.rt.SetApplicationPaused(true);
    w.rt.Step();
    w.rt.SetApplicationPaused(false);
    w.rt.Step();
    ASSERT_EQ(Prefs::GetInt(UIManager::IsSendingAnalyticsKey, 0), 1);
    const size_t closedBefore = w.CountLines("game_closed result");
    // No ad: the sdk is not up yet, so nothing is available.
    w.Manager()->RestartLevel();
    EXPECT_EQ(Prefs::GetInt(UIManager::IsSendingAnalyticsKey, -1), adReady ? 0 : 1);
    ASSERT_TRUE(w.Load(3));
    w.rt.StepFrames(2);
    EXPECT_EQ(w.CountLines("game_closed result"), closedBefore + (adReady ? 0u : 1u));
    EXPECT_EQ(Prefs::GetInt(UIManager::IsSendingAnalyticsKey, -1), 0);
  }
}

}  // namespace
