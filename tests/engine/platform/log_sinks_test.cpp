// The game's two sinks: the console, filtered by --log-level, with its
// rewriting progress line; and log.txt, which keeps every line and is bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/log.h"
#include "tests/engine/platform/temp_dir.h"

namespace {

using engine::ConsoleProgress;
using engine::FileLogSink;
using engine::LogLevel;
using turf_test::ReadAll;
using turf_test::TempDir;
using turf_test::WriteAll;

// Moves on by one character after each match, so overlapping matches count too.
size_t CountOf(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(LogFile, RotatesPastItsBoundAndLosesNoLine) {
  TempDir dir;
  const auto path = (dir.path() / "log.txt").string();
  // The 40 lines take 590 bytes (ten of 14, thirty of 15), more than two files of 200 can hold, so
  // the oldest lines must go.
  auto sink = FileLogSink::Open(path, 200);
  ASSERT_TRUE(sink);
  for (int i = 0; i < 40; ++i) sink->Write(LogLevel::Info, "line " + std::to_string(i));
  const std::string current = ReadAll(path), older = ReadAll(path + ".1");
  EXPECT_LE(current.size(), 200u);
  EXPECT_LE(older.size(), 200u);
  EXPECT_NE(current.find("[info] line 39\n"), std::string::npos) << current;
  // The two files hold the most recent lines with none missing between them.
  const std::string both = older + current;
  const size_t first = both.find("[info] line ");
  ASSERT_NE(first, std::string::npos);
  // The prefix "[info] line " is 12 characters long; stoi then reads the number and stops at the
  // newline.
  const int from = std::stoi(both.substr(first + 12));
  for (int i = from; i < 40; ++i)
    EXPECT_EQ(CountOf(both, "[info] line " + std::to_string(i) + "\n"), 1u) << i;
}

TEST(LogFile, ReopeningKeepsTheOldLinesAndStartsAfterATornOne) {
  TempDir dir;
  const auto path = dir.path() / "log.txt";
  WriteAll(path, "[info] whole\n[info] cut sh");  // a run killed mid-line
  auto sink = FileLogSink::Open(path.string());
  ASSERT_TRUE(sink);
  sink->Write(LogLevel::Warning, "next run");
  // The torn line gets its missing newline first, so the new entry does not run on from "cut sh".
  EXPECT_EQ(ReadAll(path), "[info] whole\n[info] cut sh\n[warning] next run\n");
}

TEST(LogFile, ADirectoryInItsPlaceIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "log.txt");
  EXPECT_EQ(FileLogSink::Open((dir.path() / "log.txt").string()), nullptr);
}

TEST(LogFile, TheBoundCanBeChangedAfterOpening) {
  TempDir dir;
  const auto path = (dir.path() / "log.txt").string();
  auto sink = FileLogSink::Open(path);  // the default bound, then the setting's
  sink->SetMaxBytes(60);
  // Each line is 19 bytes: three make 57, and a fourth would make 76, past the new bound of 60, so
  // the sink has to rotate.
  for (int i = 0; i < 10; ++i) sink->Write(LogLevel::Error, "0123456789");
  EXPECT_LE(ReadAll(path).size(), 60u);
  EXPECT_TRUE(std::filesystem::exists(path + ".1"));
}

class ConsoleSinks : public testing::Test {
 protected:
  // Runs after a failed assertion too, so neither the forced terminal state nor the sink reaches
  // the next test.
  void TearDown() override {
    ConsoleProgress::SetTerminalForTesting(std::nullopt);
    engine::RemoveLogSink(sink);
  }
  void Install(LogLevel minimum) {
    sink = engine::MakeStderrSink(minimum);
    engine::AddLogSink(sink);
  }
  std::shared_ptr<engine::LogSink> sink;
};

TEST_F(ConsoleSinks, ShowOnlyTheirLevelAndAbove) {
  Install(LogLevel::Warning);
  testing::internal::CaptureStderr();
  engine::Log("STARTUEM!");
  engine::LogWarning("Ignore second time call");
  engine::LogError("broken");
  const std::string out = testing::internal::GetCapturedStderr();
  // The minimum itself passes: the warning is shown at level Warning, and only the info line is
  // dropped.
  EXPECT_EQ(out, "[warning] Ignore second time call\n[error] broken\n");
}

TEST_F(ConsoleSinks, ProgressRewritesItselfAndStepsAsideForLogLines) {
  ConsoleProgress::SetTerminalForTesting(true);
  Install(LogLevel::Warning);
  testing::internal::CaptureStderr();
  {
    ConsoleProgress progress(3.0);
    EXPECT_FALSE(progress.Due(0.0));  // not before the first interval
    progress.Show("turf: game time 3.0 s of 170 s", 10.0);
    EXPECT_FALSE(progress.Due(12.0));
    // Due counts from the last Show: 10.0 plus the interval of 3.0 gives 13.0, and the end point
    // counts as due.
    EXPECT_TRUE(progress.Due(13.0));
    engine::LogWarning("late");
    progress.Show("turf: game time 6.0 s of 170 s", 13.0);
  }  // the line goes with it
  const std::string out = testing::internal::GetCapturedStderr();
  // Each "\r\033[K" goes back to the line start and clears it. The warning clears the progress
  // text, prints itself, then the same text is drawn again below it.
  EXPECT_EQ(out,
            "\r\033[Kturf: game time 3.0 s of 170 s"
            "\r\033[K[warning] late\n"
            "\r\033[Kturf: game time 3.0 s of 170 s"
            "\r\033[Kturf: game time 6.0 s of 170 s"
            "\r\033[K");
}

TEST_F(ConsoleSinks, ProgressWritesNothingWhenTheConsoleIsNotATerminal) {
  ConsoleProgress::SetTerminalForTesting(false);
  Install(LogLevel::Info);
  testing::internal::CaptureStderr();
  {
    ConsoleProgress progress(0.0);
    // With an interval of 0 the time is long up, so only the missing terminal can make this false.
    EXPECT_FALSE(progress.Due(100.0));
    progress.Show("turf: frame 10 of 20 (game time 0.2 s)", 100.0);
    engine::Log("plain");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\n");
}

}  // namespace
