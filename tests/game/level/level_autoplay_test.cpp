// The first district played through by the autoplayer: it must win in play,
// within ten minutes of game time, with no developer keys (an undecided
// level would end the run with status 3). And a leader left standing loses
// it: the rival takes a bank and his army brings the barracks down.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

// The first district, headless from its own screen, into a fresh data directory.
struct LevelRun {
  fs::path dir;
  level_test::GameRun r;

  LevelRun(const char* name, const std::string& flags)
      : dir(fs::temp_directory_path() /
            (std::string(name) + "_" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    fs::create_directories(dir);
    r = RunTurf("--headless --scene 2 " + flags + " --assets '" + std::string(TURF_SOURCE_DIR) +
                "/assets' --data-dir '" + dir.string() + "' --summary '" +
                (dir / "summary.json").string() + "'");
  }
  ~LevelRun() { fs::remove_all(dir); }

  // The first level-finish report, or "" when the level never ended.
  std::string Finish() const {
    const std::string analytics = ReadAll(dir / "analytics.jsonl");
    const size_t at = analytics.find("\"event\":\"level_finish\"");
    return at == std::string::npos ? "" : analytics.substr(at, analytics.find('\n', at) - at);
  }
  // Its game time in seconds.
  static int Seconds(const std::string& finish) {
    const size_t t = finish.find("\"time\":");
    return t == std::string::npos ? -1 : std::stoi(finish.substr(t + 7));
  }
};

TEST(LevelAutoplay, WinsTheFirstDistrictInPlayWithinTenMinutes) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const LevelRun run("turf_level_win", "--autoplay --seconds 600");
  EXPECT_EQ(run.r.status, 0) << run.r.output;
  EXPECT_EQ(run.r.output.find("not decided in play"), std::string::npos)
      << "the level was ended by the developer keys";
  EXPECT_EQ(run.r.output.find("You Lost!"), std::string::npos);

  const std::string line = run.Finish();
  ASSERT_FALSE(line.empty()) << run.r.output;
  EXPECT_NE(line.find("\"result\":\"win\""), std::string::npos) << line;
  const int seconds = LevelRun::Seconds(line);
  EXPECT_GE(seconds, 0) << line;
  EXPECT_LT(seconds, 600) << line;
}

TEST(LevelAutoplay, ALeaderLeftStandingLosesTheFirstDistrictThroughHisBarracks) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const LevelRun run("turf_level_idle", "--autoplay=idle --seconds 900 --seed 0");
  EXPECT_EQ(run.r.status, 0) << run.r.output;
  const std::string line = run.Finish();
  ASSERT_FALSE(line.empty()) << "the level never ended\n" << run.r.output;
  EXPECT_NE(line.find("\"result\":\"lose\""), std::string::npos) << line;
  const int seconds = LevelRun::Seconds(line);
  EXPECT_GE(seconds, 0) << line;
  EXPECT_LT(seconds, 900) << line;

  // The run goes on to the lose screen; the summary keeps the level's sides.
  const nlohmann::json summary =
      nlohmann::json::parse(ReadAll(run.dir / "summary.json"), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << run.r.output;
  const nlohmann::json& level = summary.contains("last_level") ? summary["last_level"] : summary;
  ASSERT_TRUE(level.contains("sides")) << summary.dump();
  const auto& sides = level["sides"];
  ASSERT_EQ(sides.size(), 2u) << sides.dump();
  EXPECT_EQ(sides[0]["barracks_health"], 0) << "the player's barracks fell";
  EXPECT_EQ(sides[0]["banks_owned"], 0) << "he never moved";
  EXPECT_GE(sides[1]["banks_owned"].get<int>(), 1) << "the rival took a bank";
  EXPECT_GT(sides[1]["money_earned"].get<int>(), 0);
}

}  // namespace
