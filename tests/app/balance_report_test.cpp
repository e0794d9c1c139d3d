// The balance report's drawing step (tools/balance/report.py) on a few small
// hand-made summaries: the page counts wins and times them from the
// timelines alone, says which runs gave no figures and why, and draws its plots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunResult;
using turf_test::RunTurf;

namespace {

// A level 1 timeline: `result` at `ended` seconds, the player buying a
// capacity rank at 12 s.
std::string Summary(const std::string& result, double ended) {
  const std::string end = result == "null" ? "null" : std::to_string(ended);
  return R"({"build_index": 1, "timeline": [{"build_index": 2, "scene": "Level 1", "step": 5.0,
    "play_started": 0.8, "result": )" +
         (result == "null" ? std::string("null") : "\"" + result + "\"") + R"(, "ended": )" + end +
         R"(, "t": [0.0, 5.0, 10.0, 15.0],
    "sides": [{"id": 0, "money_earned": [0, 40, 90, 150], "money": [0, 40, 20, 80], "soldiers": [0, 2, 3, 3]},
              {"id": 1, "money_earned": [0, 10, 10, 30], "money": [0, 10, 10, 30], "soldiers": [0, 1, 1, 2]}],
    "purchases": [{"t": 12.0, "side": 0, "what": "capacity", "level": 2},
                  {"t": 14.0, "side": 1, "what": "tower", "level": 1}]}]})";
}

class BalanceReport : public turf_test::TurfRun {
 protected:
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(dir / "runs" / "level1");
    std::ofstream(dir / "runs" / "level1" / name) << text;
  }
  RunResult Draw() {
    const std::string cmd = "/usr/bin/python3 '" + std::string(TURF_SOURCE_DIR) +
                            "/tools/balance/report.py' '" + (dir / "runs").string() + "' --out '" +
                            (dir / "out").string() + "' 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }
};

TEST_F(BalanceReport, CountsWinsTimesThemAndDrawsThePlots) {
  Write("seed0.json", Summary("won", 300));
  Write("seed0.status", "0\n");
  Write("seed1.json", Summary("won", 420));
  Write("seed2.json", Summary("lost", 200));
  Write("seed3.json", Summary("null", 0));       // the autoplay gave up
  Write("seed4.status", "139\n");                // died before its summary
  Write("seed5.json", R"({"build_index": 2})");  // not an autoplay run
  Write("seed6.json", R"({"timeline": [{"build_index": 2, "t": [0, 5], "sides": [{"id": 0,
      "money_earned": [0], "money": [0, 1], "soldiers": [0, 1]}]}]})");
  const RunResult r = Draw();
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string page = ReadWhole(dir / "out" / "index.md");
  // 7 runs: 2 won, 1 lost, 1 undecided, 3 without figures; the median of 300 and 420.
  EXPECT_NE(page.find("| 7 | 2 | 1 | 1 | 3 | 360 s | 330 to 390 s | 300 to 420 s |"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("level1/seed4.json: no summary (exit status 139)"), std::string::npos)
      << page;
  EXPECT_NE(page.find("level1/seed5.json: timeline: missing"), std::string::npos) << page;
  EXPECT_NE(page.find("seed6.json: timeline[0].sides[0].money_earned: 1 values for 2 times"),
            std::string::npos)
      << page;
  // The player's purchases, not the rival's.
  EXPECT_NE(page.find("| capacity 2 | 4 | 12 s | 12 s | 12 s |"), std::string::npos) << page;
  EXPECT_EQ(page.find("| tower 1 |"), std::string::npos) << page;
  for (const char* plot :
       {"time_to_win.png", "level1_money.png", "level1_soldiers.png", "level1_purchases.png"}) {
    SCOPED_TRACE(plot);
    ASSERT_TRUE(fs::exists(dir / "out" / plot));
    EXPECT_EQ(ReadWhole(dir / "out" / plot).substr(1, 3), "PNG");
    EXPECT_NE(page.find(std::string("](") + plot + ")"), std::string::npos) << page;
  }
}

// The whole command on the game itself, kept short: two seeds stopped after
// 5 game seconds, so each counts as a run the autoplay did not decide.
TEST_F(BalanceReport, TheCommandPlaysTheSeedsAndWritesThePage) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const std::string cmd =
      "'" + std::string(TURF_SOURCE_DIR) +
      "/tools/balance/report.sh' --level 1 --seeds 2 --jobs 2 --seconds 5 --game '" +
      TURF_GAME_EXE + "' --out '" + (dir / "out").string() + "' --runs '" +
      (dir / "runs").string() + "' 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int st = pclose(p);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << r.output;
  for (const char* seed : {"0", "1"}) {
    SCOPED_TRACE(seed);
    const fs::path run = dir / "runs" / "level1" / (std::string("seed") + seed);
    EXPECT_EQ(ReadWhole(run.string() + ".status"), "0\n");
    EXPECT_NE(ReadWhole(run.string() + ".json").find("\"timeline\""), std::string::npos);
  }
  const std::string page = ReadWhole(dir / "out" / "index.md");
  EXPECT_NE(page.find("| 2 | 0 | 0 | 2 | 0 | - | - | - |"), std::string::npos) << page << r.output;
  EXPECT_NE(page.find("--level 1 --seeds 2"), std::string::npos) << page;
}

TEST_F(BalanceReport, AFolderWithoutSummariesIsAnError) {
  fs::create_directories(dir / "runs");
  const RunResult r = Draw();
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("no level<N>/seed<S>.json summaries"), std::string::npos) << r.output;
}

}  // namespace
