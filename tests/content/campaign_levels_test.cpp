// Every state's level in the shipped build, against the campaign map's entry
// for it: one rival base per rival team the map announces, each of its side;
// the win check waits on every one of them, the mini-map marks each in its
// side's colour, each side has its family panel, one set of rival figures
// rules them all, and the level reports the state's stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/ai/bot_stats_controller.h"
#include "game/campaign/clans/family_clan_opener.h"
#include "game/campaign/clans/family_clan_progress_controller.h"
#include "game/combat/team_defining.h"
#include "game/economy/level_state_info.h"
#include "game/economy/win_lose_checker.h"
#include "game/presentation/minimap.h"
#include "tests/game/level/game_run.h"
#include "tests/game/level/level_world.h"

namespace {

namespace fs = std::filesystem;
using level_test::Joined;
using level_test::LevelWorld;

const fs::path kAssets = fs::path(TURF_SOURCE_DIR) / "assets";

// The rival sides the map says wait in a state's level, in side order (1 red, 2 green, 3 purple).
std::vector<int> AnnouncedSides(const nlohmann::json& state) {
  std::vector<int> sides;
  const char* keys[] = {"redTeams", "greenTeams", "yellowTeams"};
  for (int side = 1; side <= 3; ++side)
    for (int k = 0; k < state.value(keys[side - 1], 0); ++k) sides.push_back(side);
  return sides;
}

TEST(CampaignLevels, EveryLevelHoldsTheRivalsItsStateAnnouncesAndTracksEachOfThem) {
  const nlohmann::json map = nlohmann::json::parse(level_test::ReadAll(kAssets / "data/campaign.json"), nullptr,
                                                   false, /*ignore_comments=*/true);
  ASSERT_TRUE(map.is_object() && map.contains("states")) << "data/campaign.json does not read";
  LevelWorld world;
  const auto& build = world.rt().buildList();
  int checked = 0;
  for (const nlohmann::json& state : map["states"]) {
    const size_t index = state.value("scene", 0);
    if (index < 2 || index >= build.size() || build[index].city) continue;  // not in the build yet
    const std::string where = build[index].path + " (state " + std::to_string(state.value("id", -1)) + ")";
    SCOPED_TRACE(where);
    ASSERT_TRUE(world.Load(static_cast<int>(index))) << Joined(world.errors());
    ++checked;

    std::vector<TeamDefining*> rivals;
    std::vector<int> sides;
    for (TeamDefining* t : engine::FindObjectsOfType<TeamDefining>(true))
      if (t->TeamID() >= 1) {
        rivals.push_back(t);
        sides.push_back(t->TeamID());
      }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, AnnouncedSides(state));

    auto* checker = engine::FindObjectOfType<WinLoseChecker>(true);
    ASSERT_NE(checker, nullptr);
    std::vector<engine::Transform*> waited;
    for (const auto& b : checker->bases) waited.push_back(b.get());
    auto* minimap = engine::FindObjectOfType<MiniMap>(true);
    ASSERT_NE(minimap, nullptr);
    auto* families = engine::FindObjectOfType<FamilyClanOpener>(true);
    ASSERT_NE(families, nullptr);
    for (TeamDefining* t : rivals) {
      engine::Transform* root = t->transform();
      EXPECT_NE(std::find(waited.begin(), waited.end(), root), waited.end())
          << "the win check does not wait on " << root->gameObject()->name();
      const bool marked = std::any_of(minimap->marks.begin(), minimap->marks.end(), [&](const MiniMapMark& m) {
        return m.target.get() == root->gameObject() && m.side == t->TeamID();
      });
      EXPECT_TRUE(marked) << "no mini-map mark of side " << t->TeamID() << " on " << root->gameObject()->name();
      const size_t panel = static_cast<size_t>(t->TeamID() - 1);
      ASSERT_LT(panel, families->families.size());
      ASSERT_TRUE(families->families[panel]);
      EXPECT_EQ(families->families[panel]->id, t->TeamID());
    }
    EXPECT_EQ(waited.size(), rivals.size());
    EXPECT_EQ(engine::FindObjectsOfType<BotStatsController>(true).size(), 1u);
    auto* info = engine::FindObjectOfType<LevelStateInfo>(true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->difficultyLvl, state.value("difficultyLvl", 0));
  }
  EXPECT_GE(checked, 1);
}

}  // namespace
