// The whole campaign played through the executable as a player would, from a
// fresh data directory: the autoplayer taps the open state with the lowest id,
// wins its level in play (no developer keys), and goes on until every state
// of the map is conquered and the campaign starts over. One seed: some seven
// minutes of wall time in the release build on a busy machine (its ctest
// limit is its own, in tests/CMakeLists.txt); skipped under a sanitizer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

// The states in the order the map opens them to a player who always takes
// the open state with the lowest id.
std::vector<int> PlayOrder(const nlohmann::json& states) {
  std::set<int> open = {0}, conquered;
  std::vector<int> order;
  for (;;) {
    int pick = -1;
    for (int id : open)
      if (!conquered.count(id)) {
        pick = id;
        break;
      }
    if (pick < 0) return order;
    order.push_back(pick);
    conquered.insert(pick);
    for (const auto& s : states)
      if (s["id"] == pick)
        for (int n : s["neighbours"])
          if (std::any_of(states.begin(), states.end(), [&](const nlohmann::json& t) { return t["id"] == n; }))
            open.insert(n);
  }
}

std::vector<int> ConqueredInTurn(const std::string& log) {
  std::vector<int> out;
  const std::regex line("MAP: state (\\d+) conquered");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

TEST(CampaignPlay, FromAFreshInstallTheAutoplayWinsEveryStateInTurnInPlay) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole campaign is too slow under a sanitizer";
#endif
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const fs::path dir = fs::temp_directory_path() / ("turf_campaign_play_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const nlohmann::json campaign = nlohmann::json::parse(
      ReadAll(fs::path(TURF_SOURCE_DIR) / "assets/data/campaign.json"), nullptr, false, /*ignore_comments=*/true);
  ASSERT_TRUE(campaign.is_object() && campaign["states"].is_array());
  const nlohmann::json build = nlohmann::json::parse(ReadAll(fs::path(TURF_SOURCE_DIR) / "assets/build.json"),
                                                     nullptr, false, /*ignore_comments=*/true);
  ASSERT_TRUE(build.is_object() && build["scenes"].is_array());
  nlohmann::json states = nlohmann::json::array();  // those whose level is in the build; the rest stay closed
  for (const auto& s : campaign["states"]) {
    const int scene = s["scene"];
    if (scene < static_cast<int>(build["scenes"].size()) && !build["scenes"][static_cast<size_t>(scene)].value("city", false))
      states.push_back(s);
  }
  const std::vector<int> order = PlayOrder(states);
  ASSERT_FALSE(order.empty());

  // A state may be lost and played again; the game time is only a backstop
  // for a run that would never end (20 game minutes a level, twice over).
  const int seconds = static_cast<int>(order.size()) * 2400;
  const level_test::GameRun r = RunTurf("--headless --autoplay --seed 0 --seconds " + std::to_string(seconds) +
                                        " --assets '" + TURF_SOURCE_DIR + "/assets' --data-dir '" +
                                        (dir / "data").string() + "' --summary '" + (dir / "summary.json").string() +
                                        "'");
  const std::string log = ReadAll(dir / "data" / "log.txt");
  const nlohmann::json summary = nlohmann::json::parse(ReadAll(dir / "summary.json"), nullptr, false);
  fs::remove_all(dir);

  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["undecided"], false) << "a level was not decided in play";
  EXPECT_EQ(summary["ended_by_key"], false);
  EXPECT_EQ(ConqueredInTurn(log), order) << "the states conquered, in turn";
  // With every state's level in the build the campaign comes round; a build
  // still without some levels ends on a map with nothing open.
  const bool whole = states.size() == campaign["states"].size();
  EXPECT_NE(log.find(whole ? "AUTOPLAY: every state conquered and the campaign started over"
                           : "AUTOPLAY: no state on the map is open; the run ends"),
            std::string::npos)
      << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  EXPECT_EQ(log.find("without a win"), std::string::npos);
}

}  // namespace
