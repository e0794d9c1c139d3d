// What a run says on the console and in log.txt, and how a run that cannot
// go on ends: the lines a newcomer meets first.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunTurf;

namespace {

class RunMessages : public turf_test::TurfRun {};

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadWhole(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << " has no " << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

TEST_F(RunMessages, ConsoleShowsWarningsByDefaultWhileLogTxtKeepsEveryLine) {
  auto quiet = RunTurf("--headless --frames 30 " + DataDir("quiet"));
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("STARTUEM!"), std::string::npos) << quiet.output;
  EXPECT_NE(ReadWhole(dir / "quiet" / "log.txt").find("[info] STARTUEM!\n"), std::string::npos);

  auto all = RunTurf("--headless --frames 30 --log-level info " + DataDir("all"));
  ASSERT_EQ(all.status, 0) << all.output;
  EXPECT_NE(all.output.find("STARTUEM!\n"), std::string::npos) << all.output;
  auto errors = RunTurf("--headless --frames 1 --screenshot x.png --log-level error " + DataDir());
  EXPECT_EQ(errors.output, "") << "a warning shown at --log-level error";
}

TEST_F(RunMessages, LogTxtMovesAsidePastItsSetting) {
  auto assets = CopyAssets();
  Replace(assets / "settings.json", "\"log\": {\n    \"max_file_bytes\": 1048576",
          "\"log\": {\n    \"max_file_bytes\": 300");
  for (int run = 0; run < 3; ++run)
    ASSERT_EQ(RunTurf("--headless --frames 30 --assets '" + assets.string() + "' " + DataDir()).status,
              0);
  EXPECT_LE(fs::file_size(dir / "data" / "log.txt"), 300u);
  EXPECT_LE(fs::file_size(dir / "data" / "log.txt.1"), 300u);
}

TEST_F(RunMessages, HeadlessScreenshotWarnsThatItNeedsAWindow) {
  auto shot = dir / "shot.png";
  auto r = RunTurf("--headless --frames 2 --screenshot '" + shot.string() + "' " + DataDir());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[warning] SCREENSHOT: screenshots need a window; a --headless run "
                          "writes no " + shot.string()),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(shot));
}

// Regression: the hub failing to load mid-run left an empty scene for the
// rest of the run and exit status 0.
TEST_F(RunMessages, ASceneThatFailsMidRunEndsItWithStatusTwoAndItsFault) {
  auto assets = CopyAssets();
  std::ofstream(assets / "scenes" / "hub.json")
      << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  auto summary = dir / "summary.json";
  auto r = RunTurf("--headless --autoplay --seconds 60 --summary '" + summary.string() +
                   "' --assets '" + assets.string() + "' " + DataDir());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("[error] scenes/hub.json: object \"X\": component Nope: unknown "
                          "component type"),
            std::string::npos)
      << r.output;
  // It stopped at the failed load, not at the end of the 60 s.
  auto j = nlohmann::json::parse(ReadWhole(summary), nullptr, false);
  ASSERT_TRUE(j.is_object()) << ReadWhole(summary);
  EXPECT_LT(j["frames"].get<int>(), 600);
}

TEST_F(RunMessages, ValidateCountsABrokenLayersFileAsAFault) {
  auto assets = CopyAssets();
  std::ofstream(assets / "layers.json") << R"({"layers": [)";
  auto r = RunTurf("--validate --assets '" + assets.string() + "' " + DataDir());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("[error] layers.json: not valid JSON"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" files, 1 fault\n"), std::string::npos) << r.output;
  auto ok = RunTurf("--validate " + DataDir());
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find(" files, 0 faults\n"), std::string::npos) << ok.output;
}

TEST_F(RunMessages, NoDisplayIsOurLineAloneWithoutTheLibrariesNoise) {
  auto r = RunTurf("--frames 1 " + DataDir(), "-u XDG_RUNTIME_DIR");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "turf: no display available; run with --headless\n");
}

// Progress goes to a terminal only: a pipe (CI, the other tests) never sees
// it, nor does log.txt; on a terminal it rewrites one line.
TEST_F(RunMessages, ProgressShowsOnATerminalOnlyAndNeverInTheLog) {
  auto piped = RunTurf("--headless --frames 120 " + DataDir("piped"));
  EXPECT_EQ(piped.output.find("turf: frame"), std::string::npos) << piped.output;

  const std::string data = (dir / "tty").string();
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(TURF_SOURCE_DIR) != 0) _exit(127);
    // A run far longer than the test: it is stopped once the line shows.
    execl(TURF_GAME_EXE, TURF_GAME_EXE, "--headless", "--scene", "1", "--seconds", "1000000",
          "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.find(" s of 1e+06 s") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_NE(seen.find("\r\033[Kturf: game time "), std::string::npos) << seen;
  EXPECT_EQ(ReadWhole(dir / "tty" / "log.txt").find("turf: game time"), std::string::npos);
}

// The windowed cases need a display: the test command gives one (xvfb-run).
class WindowedRun : public turf_test::TurfRun {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    TurfRun::SetUp();
    // In the sanitizer build, Mesa and D-Bus keep allocations past exit (see
    // tests/CMakeLists.txt): no leak check for a windowed game.
    env = std::string("DISPLAY='") + display + "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
  }
  std::string env;
};

TEST_F(WindowedRun, NoSoundCardIsOurWarningWithoutTheLibrariesLines) {
  auto r = RunTurf("--frames 5 " + DataDir(), env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
  // On a machine with a sound card there is nothing to say at all.
  if (!r.output.empty()) {
    EXPECT_EQ(r.output.rfind("[warning] AUDIO: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("; sounds run silent\n"), std::string::npos) << r.output;
  }
}

TEST_F(WindowedRun, ASceneThatFailsMidRunShowsItsFaultOnScreenThenQuits) {
  auto assets = CopyAssets();
  std::ofstream(assets / "scenes" / "hub.json")
      << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  auto shot = dir / "fault.png";
  auto r = RunTurf("--autoplay --frames 600 --screenshot '" + shot.string() + "' --assets '" +
                       assets.string() + "' " + DataDir(),
                   env);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("[error] scenes/hub.json: object \"X\""), std::string::npos) << r.output;
  // The last frame is the error screen's, drawn and written.
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
}
