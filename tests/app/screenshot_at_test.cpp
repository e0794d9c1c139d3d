// --screenshot-at S:FILE: pictures of one run at fixed game times (the
// screenshots script takes the README's pictures this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunTurf;

namespace {

// Runs the game executable with --screenshot-at values and judges it from outside, by exit status,
// merged console output and the files left in the test's own folder. The refusal and
// headless-warning cases need no display. The windowed cases hand DISPLAY back through RunTurf's
// second argument, because RunTurf unsets it for the game, and they skip when there is none.
class ScreenshotAt : public turf_test::TurfRun {};

TEST_F(ScreenshotAt, BadValuesAreRefusedWithTheFlagAndTheValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"--screenshot-at shot.png",
       "turf: --screenshot-at: expected S:FILE (a game time and a file), got 'shot.png'"},
      {"--screenshot-at 5:",
       "turf: --screenshot-at: expected S:FILE (a game time and a file), got '5:'"},
      {"--screenshot-at -1:a.png",
       "turf: --screenshot-at: expected a number of 0 or more, got '-1'"},
      {"--screenshot-at nan:a.png",
       "turf: --screenshot-at: expected a number of 0 or more, got 'nan'"},
      {"--screenshot-at :a.png", "turf: --screenshot-at: expected a number of 0 or more, got ''"},
  };
  // The message quotes the part that failed: the whole value when the time or the file is absent,
  // but just the text before the colon when the number is bad, so ":a.png" is reported as ''.
  for (const auto& [args, message] : cases) {
    auto r = RunTurf(std::string("--headless --frames 1 ") + args + " " + DataDir());
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    // The usage text must follow on the very next line, so extra words after the message fail the
    // case too.
    EXPECT_NE(r.output.find(std::string(message) + "\nusage: turf"), std::string::npos)
        << args << ": " << r.output;
  }
}

TEST_F(ScreenshotAt, AHeadlessRunWarnsThatItWritesNone) {
  auto shot = dir / "a.png";
  auto r = RunTurf("--headless --frames 3 --screenshot-at 0:'" + shot.string() + "' " + DataDir());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(
      r.output.find("[warning] SCREENSHOT: screenshots need a window; a --headless run writes "
                    "none of 1 asked for by --screenshot-at"),
      std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(ScreenshotAt, AWindowedRunWritesEachShotItReachesWhateverTheOrderGiven) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  const std::string env =
      std::string("DISPLAY='") + display + "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
  // The colon in the second name checks that the value is split at its first colon; a split at the
  // last one would leave a time that is no number.
  auto late = dir / "late.png", first = dir / "first.png", second = dir / "with:colon.png";
  // At 0.05 s a frame, 1 s is about 20 frames: 0.2 falls near the 4th and 0.6 near the 12th, while
  // 30 is never reached.
  auto r = RunTurf("--fixed-dt 0.05 --seconds 1 --screenshot-at 0.6:'" + second.string() +
                       "' --screenshot-at 30:'" + late.string() + "' --screenshot-at 0.2:'" +
                       first.string() + "' " + DataDir(),
                   env);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const fs::path& p : {first, second}) {
    const std::string png = ReadWhole(p);
    // ReadWhole gives an empty string for a missing file, so a shot that was never written fails
    // here.
    EXPECT_GT(png.size(), 1000u) << p;
    EXPECT_EQ(png.substr(0, 4), "\x89PNG") << p;
  }
  EXPECT_FALSE(fs::exists(late)) << "the run ended at 1 s, before the shot's time";
}

TEST_F(ScreenshotAt, APictureRunDrawingOnlyBeforeItsShotsPlaysAndShowsTheSame) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  const std::string env =
      std::string("DISPLAY='") + display + "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
  // Each run has its own data directory, so progress stored by one cannot alter the next.
  auto run = [&](const std::string& name, const std::string& extra) {
    auto shot = dir / (name + ".png"), summary = dir / (name + ".json");
    auto r = RunTurf("--autoplay --seed 3 --fixed-dt 0.05 --seconds 9 --screenshot-at 8.5:'" +
                         shot.string() + "' --summary '" + summary.string() + "' " + extra + " " +
                         DataDir(name),
                     env);
    // ASSERT_EQ would not compile here, as it returns void and this lambda returns a pair.
    EXPECT_EQ(r.status, 0) << r.output;
    return std::make_pair(ReadWhole(shot), ReadWhole(summary));
  };
  const auto [fullShot, fullSummary] = run("full", "");
  const auto [quickShot, quickSummary] = run("quick", "--shots-only");
  // Without this, two missing shots would compare equal as empty strings.
  EXPECT_GT(fullShot.size(), 1000u);
  EXPECT_EQ(quickSummary, fullSummary);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes of both pictures.
  EXPECT_TRUE(quickShot == fullShot) << "the shot of the picture run differs from the full run's";
  // Two picture runs drawing other frames play the same game: the map's boat
  // and the level's first seconds, whatever real time the drawing took.
  const auto [fewShot, fewSummary] =
      run("few", "--shots-only --screenshot-at 0.5:'" + (dir / "early.png").string() + "'");
  EXPECT_EQ(fewSummary, quickSummary);
  EXPECT_TRUE(fewShot == quickShot);
  // Without shots to take it has nothing to draw for.
  auto r = RunTurf("--headless --frames 1 --shots-only " + DataDir());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--shots-only"), std::string::npos) << r.output;
}

}  // namespace
