// The level's win and loss, and its progress figure.
#include <gtest/gtest.h>

#include <string>

#include "economy_rig.h"
#include "engine/assets/load_context.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/barracks_support.h"
#include "game/economy/win_lose_checker.h"

using economy_test::EconomyTest;
using engine::GameObject;

namespace {

// A checker is given the player's barracks and a list of rival bases, barracks are destroyed, and
// the outcome is read from the game state and the progress figure. Build makes this scene, and its
// frames must run once before anything is destroyed so that the checker has found its barracks.
// The game state and the progress are static, so they outlive a single checker. Content faults are
// followed through the log and through the separate scene check.
class WinLoseTest : public EconomyTest {
 protected:
  WinLoseChecker* checker = nullptr;
  GameObject* mine = nullptr;
  std::vector<GameObject*> rivals;

  // The state is static and an earlier test may have left it at a win or a loss, in which case
  // nothing would be decided here.
  void SetUp() override { UIManager::currentState = GameState::Game; }

  void Build(int bases) {
    mine = GameObject::Create("PlayerBarracks");
    checker = GameObject::Create("WinLose")->AddComponent<WinLoseChecker>();
    checker->yourBarrack.Reset(mine);
    for (int i = 0; i < bases; ++i) {
      GameObject* base = GameObject::Create("RivalBase");
      // The barracks sits two levels below the base, so the checker has to search deeper than
      // direct children.
      GameObject* building = GameObject::Create("Building", base->transform());
      // Build appends to this list, so a test that builds twice must clear it first or rivals[0]
      // is a barracks from the earlier round.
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
  // Shares are whole numbers: 100 / 3 is 33, and three of them make 99. The win therefore cannot
  // depend on progress reaching 100.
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
  // Extra frames after the loss show that the message is not logged again.
  rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::LevelFailed);
  EXPECT_EQ(log.Count("You Lost!"), 1u);
  EXPECT_EQ(WinLoseChecker::currentProgress, 0);
}

TEST_F(WinLoseTest, WinInTheSameFrameAsTheLossStands) {
  Build(1);
  rt.Step();
  engine::Destroy(mine);
  // Both are destroyed before another frame runs, so the checker meets the win and the loss
  // together.
  engine::Destroy(rivals[0]);
  rt.StepFrames(2);
  EXPECT_EQ(UIManager::currentState, GameState::LevelComplete);
  // A single base carries the full 100 / 1 = 100, unlike the three-base case.
  EXPECT_EQ(WinLoseChecker::currentProgress, 100);
}

TEST_F(WinLoseTest, EmptyBasesListNeverWinsAndSaysWhy) {
  // Capture begins before the checker is built. With no bases, none are left standing, which must
  // not pass for a win.
  engine::LogCapture log;
  Build(0);
  rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::Game);
  EXPECT_TRUE(log.Contains(
      "ECONOMY: WinLoseChecker on \"WinLose\": field bases is empty; the level cannot be won"));
}

// Regression: a base without its barracks counted as destroyed, so a content
// fault could win the level.
TEST_F(WinLoseTest, BaseWithoutBarracksNeverCountsAsDestroyedAndIsLoggedOnce) {
  Build(2);
  GameObject* empty = GameObject::Create("EmptyBase");
  checker->bases.emplace_back(empty->transform());
  engine::LogCapture log;
  rt.Step();
  EXPECT_EQ(checker->Barracks().size(), 2u);
  EXPECT_EQ(checker->FaultyBases(), 1);
  EXPECT_EQ(WinLoseChecker::currentProgress, 0);
  for (GameObject* r : rivals) engine::Destroy(r);
  rt.StepFrames(30);
  // The faulty base still counts in the division: 100 / 3 is 33, twice is 66. Dividing by the two
  // good ones would give 100.
  EXPECT_EQ(WinLoseChecker::currentProgress, 66);
  EXPECT_EQ(UIManager::currentState, GameState::Game);
  EXPECT_FALSE(checker->IsBarracksDestroyed());
  ASSERT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("bases[2] (\"EmptyBase\") has no barracks"),
            std::string::npos)
      << log.Lines(engine::LogLevel::Error)[0];
}

TEST_F(WinLoseTest, ContentCheckNamesTheFileObjectAndField) {
  Build(1);
  GameObject* empty = GameObject::Create("EmptyBase");
  checker->bases.emplace_back(empty->transform());
  checker->bases.emplace_back();  // a reference that names nothing
  engine::LoadContext ctx("scenes/level09.json");
  // Works on the scene as built, with no frame stepped. The good base 0 adds no error, and the two
  // bad entries give one each.
  WinLoseChecker::CheckContent(*rt.activeScene(), ctx);
  ASSERT_EQ(ctx.errors().size(), 2u);
  EXPECT_EQ(ctx.errors()[0],
            "scenes/level09.json: object \"WinLose\": component WinLoseChecker: field \"bases\": "
            "bases[1] (\"EmptyBase\") has no barracks (a BarracksConsequnce) under it; the level "
            "could never be won");
  EXPECT_NE(ctx.errors()[1].find("bases[2] (\"none\")"), std::string::npos) << ctx.errors()[1];
}

// Regression: the check wrote its outcome in any state, so a fault seen from
// the menu ended the level before play.
TEST_F(WinLoseTest, DecidesOnlyALevelInPlay) {
  for (GameState state : {GameState::None, GameState::Menu, GameState::PreGame}) {
    SCOPED_TRACE(std::string(GameStateName(state)));
    rivals.clear();
    Build(1);
    UIManager::currentState = state;
    // Lets the checker find its barracks while they still stand, so the later loss counts as a
    // destruction and not as a missing building.
    rt.Step();
    engine::Destroy(rivals[0]);
    rt.StepFrames(3);
    EXPECT_EQ(UIManager::currentState, state);
    // The barracks fell before play, and nothing further is destroyed. The win must come from what
    // the checker finds once the state allows a decision.
    UIManager::currentState = GameState::Game;
    rt.StepFrames(2);
    EXPECT_EQ(UIManager::currentState, GameState::LevelComplete) << "decided once play begins";
    // Removes this round's checker, which would otherwise share the static state with the next
    // one.
    engine::Destroy(checker->gameObject());
    rt.Step();
  }
  // An ended level stays as it ended: a loss is not turned into a win later.
  rivals.clear();
  Build(1);
  UIManager::currentState = GameState::Game;
  rt.Step();
  engine::Destroy(mine);
  rt.StepFrames(2);
  ASSERT_EQ(UIManager::currentState, GameState::LevelFailed);
  // The last rival falls after the loss, which would be a win if the state were still Game.
  engine::Destroy(rivals[0]);
  rt.StepFrames(3);
  EXPECT_EQ(UIManager::currentState, GameState::LevelFailed);
}

}  // namespace
