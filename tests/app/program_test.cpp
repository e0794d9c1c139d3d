// Runs the turf executable as a player or CI would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;

namespace {

using turf_test::RunResult;
using turf_test::RunTurf;

// Starts the turf executable with different flags and judges it from outside, by exit status,
// printed output and the files it leaves in a data folder. Each test gets an empty scratch
// directory from the fixture, points the program at a data folder below it and reads the results
// back before the directory is removed. Tests that need altered assets work on a copy there, so
// the source tree stays as it was.
std::string ReadFile(const fs::path& p) { return turf_test::ReadWhole(p); }

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's directories.
    dir = fs::temp_directory_path() /
          ("turf_program_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so whatever an earlier run left under the same name is
    // cleared first; otherwise its preferences or logs could decide a check.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Single quotes keep a path with spaces as one argument. A test that starts the program more
  // than once can pass different names to give each run its own stored state.
  std::string DataDir(const std::string& name = "data") { return "--data-dir '" + (dir / name).string() + "'"; }
  fs::path dir;
};

}  // namespace

TEST_F(Program, HeadlessRunWritesSummaryWithBuildIndexSceneAndFrames) {
  auto out = dir / "out.json";
  RunResult r = RunTurf("--headless --frames 120 --summary '" + out.string() + "' " + DataDir());
  ASSERT_EQ(r.status, 0) << r.output;
  auto j = nlohmann::json::parse(ReadFile(out));
  EXPECT_EQ(j["frames"], 120);
  EXPECT_TRUE(j["build_index"].is_number_integer());
  EXPECT_TRUE(j["scene"].is_string());
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));
  EXPECT_TRUE(fs::exists(dir / "data" / "log.txt"));
}

TEST_F(Program, TwoRunsWithTheSameSeedGiveIdenticalSummaries) {
  auto a = dir / "a.json", b = dir / "b.json";
  // Separate data folders matter here: with a shared one, the second run would start from what the
  // first had saved and not from the same fresh state.
  ASSERT_EQ(RunTurf("--headless --autoplay --seconds 12 --seed 7 --summary '" + a.string() + "' " + DataDir("da")).status, 0);
  ASSERT_EQ(RunTurf("--headless --autoplay --seconds 12 --seed 7 --summary '" + b.string() + "' " + DataDir("db")).status, 0);
  EXPECT_EQ(ReadFile(a), ReadFile(b));
  // Two empty files would compare equal too, so the comparison counts only if something was
  // written.
  EXPECT_FALSE(ReadFile(a).empty());
}

TEST_F(Program, BadFlagsAndValuesExitTwoWithUsage) {
  for (const char* args : {"--bogus", "--frames -3", "--fixed-dt 0", "--log-level loud", "--network maybe",
                           "--frames 5 --seconds 2", "--headless --scene 99"}) {
    RunResult r = RunTurf(std::string(args) + " " + DataDir());
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    // 99 is a well-formed number, so this case has to exit with 2 but is not required to print the
    // usage.
    if (std::string(args) != "--headless --scene 99") {
      EXPECT_NE(r.output.find("usage: turf"), std::string::npos) << args;
    }
  }
}

TEST_F(Program, WithoutDisplayWindowedModeSaysSoAndExitsTwo) {
  RunResult r = RunTurf("--frames 1 " + DataDir());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
}

TEST_F(Program, ValidatePassesOnShippedAssetsAndFailsOnBrokenOnes) {
  RunResult ok = RunTurf("--validate " + DataDir());
  EXPECT_EQ(ok.status, 0) << ok.output;
  // A copy of the assets with one broken scene.
  fs::path assets = dir / "assets";
  fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  // The stream is a temporary that truncates the copied scene and closes at the end of the
  // statement, so the new text is on disk before the program starts.
  std::ofstream(assets / "scenes" / "hub.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  RunResult bad = RunTurf("--validate --assets '" + assets.string() + "' " + DataDir());
  // Broken assets give status 1, distinct from the 2 that bad flags give.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("scenes/hub.json: object \"X\": component Nope: unknown component type"),
            std::string::npos)
      << bad.output;
}

TEST_F(Program, NetworkFlagForcesReachabilityForTheAdNetwork) {
  // Through a level and its finish, where an interstitial is offered; the
  // level's bare screens stand in for the district so the level ends at once
  // (by key: --dev).
  fs::path assets = dir / "assets";
  fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  fs::copy_file(fs::path(TURF_SOURCE_DIR) / "tools/levelgen/level01_base.json",
                assets / "scenes/level01.json", fs::copy_options::overwrite_existing);
  for (const char* mode : {"on", "off"}) {
    // Each mode writes to its own folder, net_on or net_off, so the analytics read below hold the
    // events of that run alone.
    std::string data = "net_" + std::string(mode);
    ASSERT_EQ(RunTurf(std::string("--headless --autoplay --dev --scene 2 --frames 900 --network ") + mode +
                      " --assets '" + assets.string() + "' " + DataDir(data))
                  .status,
              0);
    std::string analytics = ReadFile(dir / data / "analytics.jsonl");
    bool off = std::string(mode) == "off";
    // Result and connection are matched as one piece of text, so both must belong to the same
    // event: success with connection 1 when the network is on, not_available with connection 0
    // when it is off.
    EXPECT_NE(analytics.find(off ? "\"result\":\"not_available\",\"connection\":0"
                                 : "\"result\":\"success\",\"connection\":1"),
              std::string::npos)
        << mode << ": " << analytics;
  }
}

TEST_F(Program, UnwritableDataDirIsAClearError) {
  // A regular file stands where a parent directory is needed, so creating the folder fails even
  // for root, whom permission bits would not stop.
  fs::path file = dir / "plain_file";
  std::ofstream(file) << "x";
  RunResult r = RunTurf("--headless --frames 1 --data-dir '" + (file / "sub").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find((file / "sub").string()), std::string::npos) << r.output;
}
