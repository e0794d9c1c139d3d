// Hostile stored values: whatever a damaged or hand-edited store holds under
// the keys the flow reads (negative, huge, the wrong kind), the game still
// gets from the boot to the hub, through a level and back, and its counters
// never wrap.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"
#include "flow/boot/first_scene.h"
#include "flow/game_state/ui_manager.h"
#include "flow/money/money_system.h"
#include "flow/settings/settings_handler.h"
#include "services/ads/ads_system.h"
#include "tests/flow/flow_world.h"

using engine::Prefs;
using flow_test::FlowWorld;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct StoredCase {
  const char* name;
  const char* key;
  std::variant<int, float, std::string> value;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

void Store(const StoredCase& c) {
  if (auto* i = std::get_if<int>(&c.value)) Prefs::SetInt(c.key, *i);
  if (auto* f = std::get_if<float>(&c.value)) Prefs::SetFloat(c.key, *f);
  if (auto* s = std::get_if<std::string>(&c.value)) Prefs::SetString(c.key, *s);
}

class StoredValueTest : public ::testing::TestWithParam<StoredCase> {
 protected:
  StoredValueTest() : w(4) {
    w.extra = [this](engine::Scene& scene, int index) {
      engine::GameObject::CreateIn(&scene, "Ads")->AddComponent<AdsSystem>();
      engine::GameObject::CreateIn(&scene, "Settings")->AddComponent<SettingsHandler>();
      if (index != 0) return;
      terms = engine::GameObject::CreateIn(&scene, "Terms");
      terms->SetActiveSelfWithoutCalls(false);
      first = engine::GameObject::CreateIn(&scene, "FirstScene")->AddComponent<FirstScene>();
      first->acceptionCanvas.Reset(terms);
    };
  }

  // The hub within a few seconds of the boot, accepting the terms if asked.
  void BootToHub() {
    ASSERT_TRUE(w.Load(0));
    w.rt.StepFrames(5);
    if (w.Index() == 0 && terms->activeSelf()) first->GDPR();
    // The hub, or the last level for a stored scene past the build (the Part's hand-over).
    ASSERT_GE(w.rt.StepUntil([&] { return w.Index() >= 1; }, 120), 0) << "stuck at the boot";
  }

  // A level played to `end`, left through its button, back in the hub.
  void PlayLevel(GameState end) {
    ASSERT_TRUE(w.Load(2));
    w.rt.Step();
    w.Manager()->OnPlayButton();
    w.rt.Step();
    UIManager::currentState = end;
    w.rt.Step();
    if (end == GameState::LevelComplete)
      w.Manager()->LoadNextLevel();
    else
      w.Manager()->RestartLevel();
    ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 120), 0) << "the level never ended";
  }

  FlowWorld w;
  engine::GameObject* terms = nullptr;
  FirstScene* first = nullptr;
};

TEST_P(StoredValueTest, GameReachesTheHubAndPlaysALevel) {
  const StoredCase c = GetParam();
  Prefs::SetInt(FirstScene::AcceptedTermsKey, 1);
  Store(c);
  BootToHub();
  PlayLevel(GameState::LevelFailed);
  PlayLevel(GameState::LevelComplete);
  // A counter at the top of the range stays there instead of wrapping round.
  for (const char* counter : {SceneProgression::TotalFinishedScenesKey,
                              SceneProgression::TotalLvlCountKey, MoneySystem::PlayerMoneyPrefsId})
    if (std::string(c.key) == counter && std::get_if<int>(&c.value) &&
        std::get<int>(c.value) == kMax) {
      EXPECT_EQ(Prefs::GetInt(counter, 0), kMax);
    }
}

const StoredCase kCases[] = {
    {"AcceptedTermsHuge", FirstScene::AcceptedTermsKey, kMax},
    {"AcceptedTermsText", FirstScene::AcceptedTermsKey, std::string("yes")},
    {"CurrentSceneHuge", SceneProgression::CurrentSceneKey, kMax},
    {"CurrentSceneLowest", SceneProgression::CurrentSceneKey, kMin},
    {"CurrentSceneFloat", SceneProgression::CurrentSceneKey, 2.5f},
    {"LastRandomHuge", SceneProgression::LastLoadedSceneKey, kMax},
    {"LastRandomNegative", SceneProgression::LastLoadedSceneKey, -7},
    {"FinishedScenesHuge", SceneProgression::TotalFinishedScenesKey, kMax},
    {"FinishedScenesLowest", SceneProgression::TotalFinishedScenesKey, kMin},
    {"LevelCountHuge", SceneProgression::TotalLvlCountKey, kMax},
    {"LevelCountText", SceneProgression::TotalLvlCountKey, std::string("many")},
    {"LoopNegative", SceneProgression::LvlLoopKey, -1},
    {"TimeOfLevelLowest", SceneProgression::TimeOfLvlKey, kMin},
    {"ProgressHuge", SceneProgression::ProgressOfLvlKey, kMax},
    {"LevelNameInt", SceneProgression::NameOfCurrentLvlKey, 5},
    {"DifficultyInt", SceneProgression::DifficultyOfLvlKey, 3},
    {"InstanceIdFloat", UIManager::InstanceIDStateKey, 1.5f},
    {"SendingAnalyticsHuge", UIManager::IsSendingAnalyticsKey, kMax},
    {"SendingAnalyticsOne", UIManager::IsSendingAnalyticsKey, 1},
    {"AdTimerNegativeHuge", UIManager::TimerForAdsKey, -1e30f},
    {"AdTimerInfinite", UIManager::TimerForAdsKey, std::numeric_limits<float>::infinity()},
    {"AdTimerText", UIManager::TimerForAdsKey, std::string("soon")},
    {"ShownRewardNegative", AdsSystem::ShownRewardId, -1},
    {"PlayerMoneyHuge", MoneySystem::PlayerMoneyPrefsId, kMax},
    {"PlayerMoneyLowest", MoneySystem::PlayerMoneyPrefsId, kMin},
    {"HapticHuge", SettingsHandler::HapticKey, kMax},
    {"SoundsText", SettingsHandler::AllSoundsKey, std::string("off")},
    {"MusicNegative", SettingsHandler::MusicSoundsKey, -1},
};

INSTANTIATE_TEST_SUITE_P(Flow, StoredValueTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Regression: a stored negative count held the interstitial cool-down, and
// every interstitial after it, for ever.
TEST(StoredValues, HostileAdTimerStillEndsTheCoolDownWithinItsTime) {
  for (float stored : {-1e30f, -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(stored);
    Prefs::SetInt(AdsSystem::ShownRewardId, 0);
    Prefs::SetFloat(UIManager::TimerForAdsKey, stored);
    FlowWorld w;
    w.extra = [](engine::Scene& scene, int) {
      engine::GameObject::CreateIn(&scene, "Ads")->AddComponent<AdsSystem>();
    };
    ASSERT_TRUE(w.Load(2));
    AdsSystem* ads = engine::FindObjectOfType<AdsSystem>();
    ASSERT_TRUE(ads->IsShownReward());
    EXPECT_GE(w.rt.StepUntil([&] { return !ads->IsShownReward(); }, 41 * 60), 0);
  }
}

}  // namespace
