// What the flow hears from the game: the win check's progress in the lose
// report, the pause snapshot and the analytics event; the level's state name
// and difficulty label from its own data.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"
#include "tests/engine/platform/temp_dir.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/level_links.h"
#include "game/combat/barracks_support.h"
#include "game/economy/level_state_info.h"
#include "game/economy/win_lose_checker.h"
#include "services/sdk/analytics_sdk.h"
#include "tests/flow/flow_world.h"
#include "tests/services/services_test_util.h"

using engine::GameObject;
using engine::Prefs;
using flow_test::FlowWorld;

namespace {

// A level with the flow's system object, a win check over `bases` rival
// bases and the level's state info.
class LevelLinksTest : public ::testing::Test {
 protected:
  explicit LevelLinksTest(int bases = 2) : w(4) {
    sdk::AnalyticsSdk::Init(dir.path());
    // As in the district: the win check and the level's info before the system object.
    w.first = [this, bases](engine::Scene& scene, int index) {
      if (index < 2) return;
      rivals.clear();
      mine = GameObject::CreateIn(&scene, "PlayerBarracks");
      GameObject* check = GameObject::CreateIn(&scene, "WinCheck");
      auto* checker = check->AddComponent<WinLoseChecker>();
      checker->yourBarrack.Reset(mine);
      for (int i = 0; i < bases; ++i) {
        GameObject* base = GameObject::CreateIn(&scene, "RivalBase");
        rivals.push_back(GameObject::Create("Barracks", base->transform()));
        rivals.back()->AddComponent<BarracksConsequnce>();
        checker->bases.emplace_back(base->transform());
      }
      info = check->AddComponent<LevelStateInfo>();
      info->difficultyLvl = stars;
    };
  }
  ~LevelLinksTest() override { sdk::AnalyticsSdk::Reset(); }

  std::vector<nlohmann::json> Events(const std::string& name) {
    return services_test::AnalyticsEvents(dir.path(), name);
  }

  void Play() {
    ASSERT_TRUE(w.Load(2));
    w.rt.Step();
    w.Manager()->OnPlayButton();
    w.rt.Step();
  }

  turf_test::TempDir dir{"level_links"};
  FlowWorld w;
  GameObject* mine = nullptr;
  std::vector<GameObject*> rivals;
  LevelStateInfo* info = nullptr;
  int stars = 1;
};

// Regression: nothing in the game provided the progress, so a lost level
// reported 0 in its lose report and its analytics event.
TEST_F(LevelLinksTest, LostLevelReportsTheShareOfRivalBasesDestroyed) {
  Play();
  engine::Destroy(rivals[0]);
  w.rt.StepFrames(2);
  engine::Destroy(mine);
  w.rt.StepFrames(2);
  ASSERT_EQ(UIManager::currentState, GameState::LevelFailed);
  EXPECT_EQ(LevelLinks::CurrentProgress(), 50);

  w.rt.SetApplicationPaused(true);
  w.rt.Step();
  EXPECT_EQ(Prefs::GetInt(SceneProgression::ProgressOfLvlKey, 0), 50) << "the pause snapshot";

  w.Manager()->RestartLevel();
  EXPECT_EQ(w.CountLines("time: 50 progress"), 1u) << "the lose report";
  const auto finish = Events("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["progress"], 50) << finish[0].dump();

  // The hub has no win check: it reports no level's progress.
  ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 60), 0);
  EXPECT_EQ(LevelLinks::CurrentProgress(), 0);
}

struct DifficultyCase {
  int stars;
  const char* label;
};

void PrintTo(const DifficultyCase& c, std::ostream* os) { *os << c.label; }

class LevelDifficultyTest : public LevelLinksTest,
                            public ::testing::WithParamInterface<DifficultyCase> {};

// Regression: the level's difficulty label was always empty and a won
// level's state name was stored as "" where its default is " ".
TEST_P(LevelDifficultyTest, LevelReportsItsDifficultyAndStoresItsStateWhenWon) {
  stars = GetParam().stars;
  Play();
  const auto start = Events("level_start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0]["level_diff"], GetParam().label) << start[0].dump();
  for (GameObject* r : rivals) engine::Destroy(r);
  w.rt.StepFrames(2);
  ASSERT_EQ(UIManager::currentState, GameState::LevelComplete);
  w.Manager()->LoadNextLevel();
  EXPECT_EQ(Prefs::GetString(UIManager::InstanceIDStateKey, "?"), info->StateName());
  EXPECT_NE(info->StateName(), "");
  const auto finish = Events("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["level_diff"], GetParam().label);
  EXPECT_EQ(finish[0]["progress"], 100);
  ASSERT_GE(w.rt.StepUntil([&] { return w.Index() == 1; }, 60), 0);
  EXPECT_EQ(LevelLinks::Difficulty(), "") << "the level took its label back";
  EXPECT_EQ(LevelLinks::StateInstanceName(), " ");
}

INSTANTIATE_TEST_SUITE_P(Level, LevelDifficultyTest,
                         ::testing::Values(DifficultyCase{1, "easy"}, DifficultyCase{3, "middle"},
                                           DifficultyCase{5, "hard"}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(LevelLinksTest, ProvidersTheMapInstalledFirstAreKept) {
  LevelLinks::GetStateInstanceName = [] { return std::string("scenes/state07.json"); };
  LevelLinks::difficultyForAnalytics = [] { return std::string("hard"); };
  Play();
  EXPECT_EQ(LevelLinks::StateInstanceName(), "scenes/state07.json");
  EXPECT_EQ(LevelLinks::Difficulty(), "hard");
  ASSERT_TRUE(w.Load(1));
  EXPECT_EQ(LevelLinks::Difficulty(), "hard") << "the map's label outlives the level";
}

}  // namespace
