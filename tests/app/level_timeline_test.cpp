// The summary's level timeline, from a whole autoplayed play of the first
// district: the samples every 5 game seconds line up, money earned only ever
// grows, purchases come in time order with the rank they reached, and the
// level's end is where the win check put it. A run without the autoplay
// writes the summary it always did, without a timeline.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunResult;
using turf_test::RunTurf;

namespace {

class LevelTimeline : public turf_test::TurfRun {
 protected:
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    TurfRun::SetUp();
  }
  nlohmann::json Run(const std::string& flags) {
    const RunResult r = RunTurf("--headless " + flags + " " + DataDir() + " --summary '" +
                                (dir / "summary.json").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return nlohmann::json::parse(ReadWhole(dir / "summary.json"), nullptr, false);
  }
};

TEST_F(LevelTimeline, AWholeLevelIsFollowedFromItsLoadToItsWin) {
  const nlohmann::json summary = Run("--autoplay --scene 2 --seed 0");
  ASSERT_TRUE(summary.is_object());
  ASSERT_TRUE(summary["timeline"].is_array());
  ASSERT_EQ(summary["timeline"].size(), 1u) << "the hub it ends in is not a level";
  const nlohmann::json& level = summary["timeline"][0];
  EXPECT_EQ(level["build_index"], 2);
  EXPECT_EQ(level["scene"], "Level 1");
  EXPECT_EQ(level["result"], "won");
  const double ended = level["ended"].get<double>();
  EXPECT_GT(ended, 60.0);
  EXPECT_GT(level["play_started"].get<double>(), 0.0);
  EXPECT_LT(level["play_started"].get<double>(), ended);

  const nlohmann::json& t = level["t"];
  ASSERT_GE(t.size(), 2u);
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_DOUBLE_EQ(t[i].get<double>(), 5.0 * static_cast<double>(i));
  EXPECT_GE(t.back().get<double>() + 5.0, ended) << "sampled to the end of the level";

  ASSERT_EQ(level["sides"].size(), 2u);
  EXPECT_EQ(level["sides"][0]["id"], 0);
  EXPECT_EQ(level["sides"][1]["id"], 1);
  for (const auto& side : level["sides"]) {
    SCOPED_TRACE("side " + side["id"].dump());
    for (const char* series : {"money_earned", "money", "soldiers"})
      EXPECT_EQ(side[series].size(), t.size()) << series;
    for (size_t i = 1; i < t.size(); ++i)
      EXPECT_GE(side["money_earned"][i].get<int>(), side["money_earned"][i - 1].get<int>()) << i;
    // What came in covers what is held beyond the start.
    for (size_t i = 0; i < t.size(); ++i)
      EXPECT_LE(side["money"][i].get<int>() - side["money"][0].get<int>(),
                side["money_earned"][i].get<int>())
          << i;
  }
  EXPECT_GT(level["sides"][0]["money_earned"].back().get<int>(), 0);
  EXPECT_GT(level["sides"][0]["soldiers"].back().get<int>(), 0);

  // The player bought capacity ranks 2 and on, one rank at a time, in time order.
  double last = 0;
  int capacity = 1;
  for (const auto& p : level["purchases"]) {
    EXPECT_GE(p["t"].get<double>(), last);
    EXPECT_LE(p["t"].get<double>(), ended + 1);
    last = p["t"].get<double>();
    if (p["side"] == 0 && p["what"] == "capacity") {
      EXPECT_EQ(p["level"].get<int>(), ++capacity);
    }
  }
  EXPECT_GE(capacity, 2) << level["purchases"].dump();
}

TEST_F(LevelTimeline, ARunWithoutTheAutoplayHasNone) {
  const nlohmann::json summary = Run("--scene 2 --frames 30");
  ASSERT_TRUE(summary.is_object());
  EXPECT_FALSE(summary.contains("timeline")) << summary.dump();
}

}  // namespace
