// The rival families in the shipped first district: the rival barracks shot
// down drops a shower of money where it stood and opens the red family's panel
// in slow motion with its next boss crossed out; the close button gives time
// back, and so does leaving the level with the panel up; a family whose bosses
// are all down opens and closes without fault; the leaderboard ranks the sides.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/campaign/clans/family_clan_progress_controller.h"
#include "game/campaign/clans/leader_board_shower.h"
#include "game/combat/health.h"
#include "game/combat/health_display.h"
#include "game/economy/loot.h"
#include "game/economy/win_lose_checker.h"
#include "tests/game/level/level_world.h"
#include "tests/services/services_test_util.h"

namespace {

using engine::GameObject;
using engine::Time;
using level_test::Joined;
using level_test::LevelWorld;

class ClanLevel : public ::testing::Test {
 protected:
  // Level 1 loaded and in play.
  void Start() {
    ASSERT_TRUE(world.Load()) << Joined(world.errors());
    world.rt().StepFrames(5);
    ASSERT_TRUE(world.Press("PlayButton"));
    world.rt().Step();
    checker = engine::FindObjectOfType<WinLoseChecker>();
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->Barracks().size(), 1u);
    GameObject* panel = world.Named("Family1");
    ASSERT_NE(panel, nullptr);
    red = panel->GetComponent<FamilyClanProgressController>();
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(red->bossImagesParent);
    bosses = red->bossImagesParent->childCount();
    ASSERT_GE(bosses, 2);
  }
  // Shoots the rival barracks down; where it stood.
  engine::Vec3 FellRivalBarracks() {
    GameObject* barracks = checker->Barracks()[0].get();
    Health* health = barracks->GetComponent<Health>();
    const engine::Vec3 at = barracks->transform()->position();
    for (int hit = 0; hit < 100 && !health->IsKilled(); ++hit) health->TakeDamage(500);
    EXPECT_TRUE(health->IsKilled());
    return at;
  }
  template <typename F>
  bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) world.rt().Step();
    return done();
  }
  // By the portraits as the panel collected them: the one being crossed out is drawn last meanwhile.
  bool CrossedOut(int boss) const {
    engine::Transform* portrait = red->bossImages.at(static_cast<size_t>(boss)).get();
    return portrait && portrait->GetChild(0)->gameObject()->activeSelf();
  }
  static size_t MoneyNear(const engine::Vec3& at) {
    size_t n = 0;
    for (LootableMoney* m : engine::FindObjectsOfType<LootableMoney>(true)) {
      engine::Vec3 d = m->transform()->position() - at;
      d.y = 0;
      if (glm::length(d) < 12) ++n;
    }
    return n;
  }
  bool SlowMotion() const { return Time::timeScale() == FamilyClanProgressController::kSlowMotionScale; }

  engine::LogCapture log;
  services_test::AdsTestEnvironment ads;  // the ad service comes up as in the game
  LevelWorld world;
  WinLoseChecker* checker = nullptr;
  FamilyClanProgressController* red = nullptr;
  int bosses = 0;
};

TEST_F(ClanLevel, FallenRivalBarracksDropsMoneyAndCrossesOutTheNextBossInSlowMotion) {
  Start();
  engine::Prefs::SetInt(FamilyClanProgressController::KilledNumberKey(1), 1);  // one boss down in an earlier win
  auto* second = red->bossImagesParent->GetChild(1)->gameObject()->GetComponent<engine::RectTransform>();
  ASSERT_NE(second, nullptr);
  const engine::Vec2 home = second->anchoredPosition;
  const engine::Vec2 portraitSize = second->CanvasRect().size();
  const engine::Vec3 at = FellRivalBarracks();
  const size_t moneyBefore = MoneyNear(at);
  ASSERT_TRUE(StepUntil([&] { return world.Shown("Family1"); }, 300)) << "the red family's panel opens";
  EXPECT_EQ(MoneyNear(at) - moneyBefore, 10u) << "a shower of ten money pieces where the barracks stood";
  EXPECT_FALSE(world.Shown("Family2"));
  EXPECT_FALSE(world.Shown("Family3"));
  ASSERT_TRUE(StepUntil([&] { return SlowMotion(); }, 120));
  ASSERT_TRUE(StepUntil([&] { return CrossedOut(1); }, 300)) << "the second boss is crossed out now";
  // Shown enlarged in the middle of the panel, then back in its place in the row.
  auto* portrait = red->bossImages[1]->gameObject()->GetComponent<engine::RectTransform>();
  auto* middle = red->pointToMove->gameObject()->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(portrait && middle);
  EXPECT_LT(glm::length(portrait->CanvasRect().center() - middle->CanvasRect().center()), 2.0f);
  EXPECT_GT(portrait->CanvasRect().size().x, 3 * portraitSize.x) << "grown four times";
  EXPECT_TRUE(CrossedOut(0)) << "the first stays crossed out";
  for (int b = 2; b < bosses; ++b) EXPECT_FALSE(CrossedOut(b)) << "boss " << b;

  ASSERT_TRUE(world.Press("ClanCloseButton"));
  world.rt().Step();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(world.Shown("Family1"));
  EXPECT_EQ(second->anchoredPosition, home) << "closed during the animation, the portrait is back in the row";
}

TEST_F(ClanLevel, LeavingTheLevelWithThePanelUpGivesTimeBack) {
  Start();
  FellRivalBarracks();
  ASSERT_TRUE(StepUntil([&] { return SlowMotion(); }, 400));
  engine::SceneManager::LoadScene(level_test::kHubIndex);
  world.rt().StepFrames(2);
  ASSERT_EQ(world.Index(), level_test::kHubIndex);
  EXPECT_EQ(Time::timeScale(), 1) << "the hub runs at full speed";
}

TEST_F(ClanLevel, AFullyDefeatedFamilysPanelClosesWithoutFault) {
  Start();
  // Read when the panel first shows, after the level has loaded.
  engine::Prefs::SetInt(FamilyClanProgressController::KilledNumberKey(1), bosses);
  FellRivalBarracks();
  ASSERT_TRUE(StepUntil([&] { return world.Shown("Family1"); }, 300));
  world.rt().StepFrames(120);
  for (int b = 0; b < bosses; ++b) EXPECT_TRUE(CrossedOut(b)) << "boss " << b;
  EXPECT_EQ(Time::timeScale(), 1) << "nobody left to cross out: no slow motion";

  ASSERT_TRUE(world.Press("ClanCloseButton"));
  world.rt().StepFrames(2);
  EXPECT_FALSE(world.Shown("Family1"));
  EXPECT_EQ(Time::timeScale(), 1);
  for (int b = 0; b < bosses; ++b) EXPECT_TRUE(CrossedOut(b)) << "boss " << b;
  EXPECT_EQ(log.Lines(engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(ClanLevel, LeaderboardRanksTheDistrictsSidesByTotalHealth) {
  Start();
  world.rt().StepFrames(5);
  auto* board = engine::FindObjectOfType<LeaderBoardShower>();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->teamHealthShowersList.size(), 2u) << "the player and the red family";
  ASSERT_GE(board->texts.size(), 3u);
  std::vector<int> shown;
  for (size_t row = 0; row < 2; ++row) {
    const std::string line = board->texts[row]->text;
    const std::string head = std::to_string(row + 1) + "   ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    shown.push_back(std::stoi(line.substr(head.size())));
    const TeamHealthShower* side = board->teamHealthShowersList[row].get();
    EXPECT_EQ(shown.back(), side->AllHealth());
    EXPECT_EQ(board->texts[row]->color, board->_colors[static_cast<size_t>(side->ID())]) << "row " << row;
  }
  EXPECT_GE(shown[0], shown[1]);
  EXPECT_GT(shown[1], 0);
  EXPECT_FALSE(board->texts[2]->gameObject()->activeInHierarchy()) << "no third side";
}

}  // namespace
