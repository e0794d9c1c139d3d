// The level's win and loss, and its progress figure.
#include <gtest/gtest.h>

#include "economy_rig.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/barracks_support.h"
#include "game/economy/win_lose_checker.h"

using economy_test::EconomyTest;
using engine::GameObject;

namespace {

class WinLoseTest : public EconomyTest {
 protected:
  WinLoseChecker* checker = nullptr;
  GameObject* mine = nullptr;
  std::vector<GameObject*> rivals;

  void SetUp() override { UIManager::currentState = GameState::Game; }

  void Build(int bases) {
    mine = GameObject::Create("PlayerBarracks");
    checker = GameObject::Create("WinLose")->AddComponent<WinLoseChecker>();
    checker->yourBarrack.Reset(mine);
    for (int i = 0; i < bases; ++i) {
      GameObject* base = GameObject::Create("RivalBase");
      GameObject* building = GameObject::Create("Building", base->transform());
      rivals.push_back(GameObject::Create("Barracks", building->transform()));
      rivals.back()->AddComponent<BarracksConsequnce>();
      checker->bases.emplace_back(base->transform());
    }
  }
};

TEST_F(WinLoseTest, ThreeBasesGiveThirtyThreeEachAndNinetyNineInAll) {
  Build(3);
  rt.Step();
  EXPECT_EQ(checker->Barracks().size(), 3u);
  EXPECT_EQ(WinLoseChecker::currentProgress, 0);
  const int expected[] = {33, 66, 99};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(UIManager::currentState, GameState::Game);
    engine::Destroy(rivals[static_cast<size_t>(i)]);
    rt.StepFrames(2);
    EXPECT_EQ(WinLoseChecker::currentProgress, expected[i]);
  }
  EXPECT_EQ(UIManager::currentState, GameState::LevelComplete);
  EXPECT_TRUE(checker->IsBarracksDestroyed());
}

TEST_F(WinLoseTest, LosingTheOwnBarracksFailsTheLevelAndLogsOnce) {
  Build(2);
  rt.Step();
  engine::LogCapture log;
  engine::Destroy(mine);
  rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::LevelFailed);
  EXPECT_EQ(log.Count("You Lost!"), 1u);
  EXPECT_EQ(WinLoseChecker::currentProgress, 0);
}

TEST_F(WinLoseTest, WinInTheSameFrameAsTheLossStands) {
  Build(1);
  rt.Step();
  engine::Destroy(mine);
  engine::Destroy(rivals[0]);
  rt.StepFrames(2);
  EXPECT_EQ(UIManager::currentState, GameState::LevelComplete);
  EXPECT_EQ(WinLoseChecker::currentProgress, 100);
}

TEST_F(WinLoseTest, EmptyBasesListNeverWinsAndSaysWhy) {
  engine::LogCapture log;
  Build(0);
  rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::Game);
  EXPECT_TRUE(log.Contains(
      "ECONOMY: WinLoseChecker on \"WinLose\": field bases is empty; the level cannot be won"));
}

TEST_F(WinLoseTest, BaseWithoutBarracksCountsAsDestroyed) {
  Build(2);
  GameObject* empty = GameObject::Create("EmptyBase");
  checker->bases.emplace_back(empty->transform());
  engine::LogCapture log;
  rt.Step();
  EXPECT_EQ(checker->Barracks().size(), 2u);
  EXPECT_EQ(WinLoseChecker::currentProgress, 33);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
