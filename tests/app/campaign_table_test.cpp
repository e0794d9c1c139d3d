// The campaign's balance table (tools/balance/campaign_table.py) drawn from a
// few hand-made runs: the goal of each difficulty (an easy state won in time
// on every seed, a middle one on three of five), the utilities a state is
// played with (those of the states conquered before it), and the exit status
// of a missed goal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;

namespace {

// A run's summary: the level at `buildIndex` won at `ended` seconds, or lost.
std::string Summary(int buildIndex, const std::string& result, double ended) {
  return R"({"timeline": [{"build_index": )" + std::to_string(buildIndex) + R"(, "result": ")" + result +
         R"(", "ended": )" + std::to_string(ended) +
         R"(, "t": [0.0], "sides": [{"id": 0, "money_earned": [0], "money": [0], "soldiers": [0]}]}]})";
}

class CampaignTable : public turf_test::TurfRun {
 protected:
  // `results`: per seed, a time to win, or a negative number for a lost level.
  void Runs(int state, const std::vector<double>& results) {
    const fs::path folder = dir / "runs" / ("level" + std::to_string(state + 1));
    fs::create_directories(folder);
    for (size_t seed = 0; seed < results.size(); ++seed) {
      const double t = results[seed];
      std::ofstream(folder / ("seed" + std::to_string(seed) + ".json"))
          << Summary(state + 2, t < 0 ? "lost" : "won", t < 0 ? 100 : t);
      std::ofstream(folder / ("seed" + std::to_string(seed) + ".status")) << "0\n";
    }
  }
  // The table's row of a state ("| 4 Elderford | ...").
  std::string Row(const std::string& table, const std::string& state) {
    const size_t at = table.find("| " + state + " |");
    return at == std::string::npos ? "" : table.substr(at, table.find('\n', at) - at);
  }
  turf_test::RunResult Draw() {
    const std::string cmd = "/usr/bin/python3 '" + std::string(TURF_SOURCE_DIR) +
                            "/tools/balance/campaign_table.py' --table-only --runs '" + (dir / "runs").string() +
                            "' --out '" + (dir / "balance.md").string() + "' 2>&1";
    turf_test::RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }
};

TEST_F(CampaignTable, EachDifficultyIsHeldToItsGoalAndAMissedGoalFailsTheRun) {
  // Ashmoor (easy): four wins in time and one at 650 s, past its 10 minutes.
  Runs(0, {300, 420, 380, 590, 650});
  // Bramblecoast (easy): every seed in time.
  Runs(1, {400, 410, 420, 430, 440});
  // Elderford (middle): three wins within 20 minutes and two losses.
  Runs(4, {700, 1100, 1190, -1, -1});
  // Fallowgate (middle): two wins in time, one past 20 minutes.
  Runs(5, {900, 1000, 1300, -1, -1});
  const turf_test::RunResult r = Draw();
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string table = ReadWhole(dir / "balance.md");

  struct Case {
    const char* state;
    const char* wins;
    const char* goal;
    const char* median;
  };
  for (const Case& c : {Case{"0 Ashmoor", "| 4 of 5 |", "**missed** (5 within 10 min)", "| 420 s |"},
                        Case{"1 Bramblecoast", "| 5 of 5 |", "met (5 within 10 min)", "| 420 s |"},
                        Case{"4 Elderford", "| 3 of 5 |", "met (3 within 20 min)", "| 1100 s |"},
                        Case{"5 Fallowgate", "| 2 of 5 |", "**missed** (3 within 20 min)", "| 1000 s |"}}) {
    const std::string row = Row(table, c.state);
    ASSERT_FALSE(row.empty()) << c.state << "\n" << table;
    EXPECT_NE(row.find(c.wins), std::string::npos) << row;
    EXPECT_NE(row.find(c.goal), std::string::npos) << row;
    EXPECT_NE(row.find(c.median), std::string::npos) << row;
  }
  EXPECT_NE(Row(table, "0 Ashmoor").find("| none |"), std::string::npos) << "nothing is conquered before state 0";
  EXPECT_NE(Row(table, "1 Bramblecoast").find("| workshop |"), std::string::npos)
      << "state 0's conquest grants the workshop\n" << table;
  EXPECT_NE(Row(table, "2 Corvale").find("not played"), std::string::npos);
}

TEST_F(CampaignTable, EveryGoalMetExitsCleanly) {
  Runs(1, {400, 410, 420, 430, 440});
  const turf_test::RunResult r = Draw();
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
