// The first district played through by the autoplayer: it must win in play,
// within ten minutes of game time, with no developer keys (an undecided
// level would end the run with status 3).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

TEST(LevelAutoplay, WinsTheFirstDistrictInPlayWithinTenMinutes) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const fs::path dir =
      fs::temp_directory_path() /
      ("turf_level_win_" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);
  const level_test::GameRun r =
      RunTurf("--headless --autoplay --scene 2 --seconds 600 --assets '" +
              std::string(TURF_SOURCE_DIR) + "/assets' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("not decided in play"), std::string::npos)
      << "the level was ended by the developer keys";
  EXPECT_EQ(r.output.find("You Lost!"), std::string::npos);

  // The first level-finish report is a win, with its game time in seconds.
  const std::string analytics = ReadAll(dir / "analytics.jsonl");
  const size_t at = analytics.find("\"event\":\"level_finish\"");
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string line = analytics.substr(at, analytics.find('\n', at) - at);
  EXPECT_NE(line.find("\"result\":\"win\""), std::string::npos) << line;
  const size_t t = line.find("\"time\":");
  ASSERT_NE(t, std::string::npos) << line;
  EXPECT_LT(std::stoi(line.substr(t + 7)), 600) << line;
  fs::remove_all(dir);
}

}  // namespace
