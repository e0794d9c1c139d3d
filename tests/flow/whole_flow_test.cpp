// The whole flow, headless, as a player goes through it: a fresh data folder,
// `turf --headless --autoplay`: terms, hub, a level played and ended, back to
// the hub. Then the stored progress, the log and the analytics file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::ReadStoredPrefs;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WholeFlow, AutoplayGoesFromBootThroughALevelBackToTheHub) {
  const fs::path dir = fs::temp_directory_path() /
                       ("turf_flow_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                        "_" + std::to_string(std::rand()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The game's assets with the level's bare screens in place of the district,
  // so the autoplayer ends the level with the developer keys (--dev) within
  // seconds (the district itself is played to a win by tests/game/level).
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  fs::copy_file(fs::path(TURF_SOURCE_DIR) / "tools/levelgen/level01_base.json",
                assets / "scenes/level01.json", fs::copy_options::overwrite_existing);
  const std::string cmd = std::string(TURF_GAME_EXE) + " --headless --autoplay --dev --data-dir " +
                          (dir / "data").string() + " --assets " + assets.string() +
                          " --frames 900 --summary " + (dir / "summary.json").string() +
                          " > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir / "out.txt");

  const std::string log = ReadAll(dir / "data" / "log.txt");
  // The boot's lines, in their order, on a first start.
  size_t at = 0;
  for (const char* line : {"STARTUEM!", "Is Initizilzing!", "Is Initizilzing! 2", "0ISACCEPTEDTERMS!",
                           "0ISNOT_ACCEPTEDTERMS!", "Max SDK NOT NULL", "False IS AGE RESTRICTED!"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line;
  }
  EXPECT_EQ(Count(log, "<color=red>LevelStart_1: Level_1 level_name:"), 1u) << log;
  EXPECT_EQ(Count(log, "<color=red>LevelFinish_1: Level_1 lvl_name:"), 1u) << log;
  EXPECT_NE(log.find("win result:"), std::string::npos);

  const auto prefs = ReadStoredPrefs(dir / "data" / "prefs.sqlite3");
  auto pref = [&](const std::string& k) {
    auto it = prefs.find(k);
    return it == prefs.end() ? std::string("(none)") : it->second;
  };
  EXPECT_EQ(pref("AcceptedTerms"), "int:1");
  EXPECT_EQ(pref("TotalFinishedScenes"), "int:2");  // the won level
  EXPECT_EQ(pref("TotalLvlCount"), "int:2");

  const std::string analytics = ReadAll(dir / "data" / "analytics.jsonl");
  EXPECT_EQ(Count(analytics, "\"event\":\"level_start\""), 1u) << analytics;
  EXPECT_EQ(Count(analytics, "\"event\":\"level_finish\""), 1u) << analytics;

  // Back in the hub once the level is over.
  const std::string summary = ReadAll(dir / "summary.json");
  EXPECT_NE(summary.find("\"build_index\": 1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"game_state\""), std::string::npos) << summary;
  fs::remove_all(dir);
}

}  // namespace
