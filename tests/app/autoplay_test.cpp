// The autoplayer through the executable, on the level's bare screens (no
// leader to drive, so no level can be decided in play): without --dev the
// run ends undecided and says so; with --dev every level is ended by key,
// each level of one process alike, and the run stops by itself in the hub.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class AutoplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    dir = fs::temp_directory_path() /
          ("turf_autoplay_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The game's assets with two levels (bare screens, or the district twice):
    // the campaign's first two states; the third state's level is not in this
    // build, so it stays closed.
    assets = dir / "assets";
    fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const fs::path level = district ? fs::path(TURF_SOURCE_DIR) / "assets/scenes/level01.json"
                                    : fs::path(TURF_SOURCE_DIR) / "tools/levelgen/level01_base.json";
    fs::copy_file(level, assets / "scenes/level01.json", fs::copy_options::overwrite_existing);
    fs::copy_file(level, assets / "scenes/level02.json", fs::copy_options::overwrite_existing);
    WriteFile(assets / "build.json", R"({"scenes": [
      {"name": "Boot", "path": "scenes/boot.json"}, {"name": "Hub", "path": "scenes/hub.json"},
      {"name": "Level 1", "path": "scenes/level01.json"},
      {"name": "Level 2", "path": "scenes/level02.json"}]})");
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // No frame or time limit: the run must end by itself.
  level_test::GameRun Run(const std::string& flags) {
    return RunTurf("--headless --autoplay --scene 1 --assets '" + assets.string() +
                   "' --data-dir '" + (dir / "data").string() + "' --summary '" +
                   (dir / "summary.json").string() + "' " + flags);
  }
  nlohmann::json Summary() const {
    return nlohmann::json::parse(ReadAll(dir / "summary.json"), nullptr, false);
  }

  bool district = false;
  fs::path dir, assets;
};

TEST_F(AutoplayRun, WithoutDevAnUndecidedLevelEndsTheRunAndSaysSo) {
  const level_test::GameRun r = Run("");
  EXPECT_EQ(r.status, 3) << r.output;
  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["undecided"], true);
  EXPECT_EQ(summary["ended_by_key"], false);
  EXPECT_EQ(summary["build_index"], 2);
  EXPECT_EQ(summary["game_state"], "Game") << "nothing pressed F9 for it";
  const std::string log = ReadAll(dir / "data" / "log.txt");
  EXPECT_EQ(Count(log, "DEV: level"), 0u) << log;
  EXPECT_EQ(Count(ReadAll(dir / "data" / "analytics.jsonl"), "\"event\":\"level_finish\""), 0u);
}

// Regression: the autoplayer told scenes apart by their address, which a new
// scene may reuse, so in one process it never ended a second bare level.
TEST_F(AutoplayRun, WithDevEachLevelEndsByKeyAndTheRunStopsInTheHub) {
  const level_test::GameRun r = Run("--dev");
  EXPECT_EQ(r.status, 0) << r.output;
  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["undecided"], false);
  EXPECT_EQ(summary["ended_by_key"], true);
  EXPECT_EQ(summary["build_index"], 1) << "back in the hub, every level played";
  // The first state won, the second lost and then won; the third state's
  // level is not in this build.
  const std::string log = ReadAll(dir / "data" / "log.txt");
  EXPECT_EQ(Count(log, "DEV: level won by key"), 2u) << log;
  EXPECT_EQ(Count(log, "DEV: level lost by key"), 1u) << log;
  EXPECT_EQ(Count(log, "AUTOPLAY: no state on the map is open; the run ends"), 1u) << log;
  const std::string analytics = ReadAll(dir / "data" / "analytics.jsonl");
  EXPECT_EQ(Count(analytics, "\"event\":\"level_finish\""), 3u) << analytics;
}

class AutoplayTwoDistricts : public AutoplayRun {
 protected:
  AutoplayTwoDistricts() { district = true; }
};

// Regression: the autoplayer kept its plan across levels, so from the second
// level on it skipped the banks and went straight for the rival barracks.
// The rival leader plays to win, so the first level may go undecided past the
// autoplayer's patience: --dev then ends it by key, and the second one starts.
TEST_F(AutoplayTwoDistricts, SecondLevelIsPlayedFromTheStartBanksIncluded) {
  const level_test::GameRun r = Run("--dev --seconds 900");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string log = ReadAll(dir / "data" / "log.txt");
  const size_t first = log.find("AUTOPLAY: tapping PlayButton");
  ASSERT_NE(first, std::string::npos) << log;
  const size_t second = log.find("AUTOPLAY: tapping PlayButton", first + 1);
  ASSERT_NE(second, std::string::npos) << "the second level never started\n" << log;
  EXPECT_NE(log.find("AUTOPLAY: conquering the bank", second), std::string::npos)
      << log.substr(second);
}

}  // namespace
