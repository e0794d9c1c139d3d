// The analytics SDK's file: one JSON line per event, parameter order and
// types, flushing, rotation and write faults.
#include "services/sdk/analytics_sdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "services_test_util.h"

namespace fs = std::filesystem;
using sdk::AnalyticsParams;
using sdk::AnalyticsSdk;

namespace {

// Returns the lines without their line breaks. A last line with no break at its end is still
// returned, which the torn line test needs, and a file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsSdkTest : public ::testing::Test {
 protected:
  engine::Runtime rt;  // the fixed headless clock
  services_test::TempDir dir;
};

TEST_F(AnalyticsSdkTest, EventIsOneLineWithParametersInOrderAndTyped) {
  AnalyticsSdk::Init(dir.path());
  rt.StepFrames(3);  // 50 ms after the fixed start
  // The parameters are deliberately out of alphabetical order: a sorted container would move
  // a_name to the front and fail the comparison. The quotes in its value check the escaping.
  AnalyticsSdk::ReportEvent("level_finish", AnalyticsParams{
                                                {"level_number", 3},
                                                {"result", std::string("fail")},
                                                {"time", 75},
                                                {"a_name", std::string("Level 2 \"B\"")},
                                            });
  AnalyticsSdk::ReportEvent("custom_thing");
  EXPECT_FALSE(fs::exists(dir.path() / "analytics.jsonl")) << "buffered until a flush";
  ASSERT_TRUE(AnalyticsSdk::Flush());

  auto lines = ReadLines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"time":"2026-01-01T12:00:00.050","event":"level_finish","params":)"
                      R"({"level_number":3,"result":"fail","time":75,"a_name":"Level 2 \"B\""}})");
  EXPECT_EQ(lines[1], R"({"time":"2026-01-01T12:00:00.050","event":"custom_thing","params":{}})");
  EXPECT_EQ(AnalyticsSdk::BufferedCount(), 0u);
}

TEST_F(AnalyticsSdkTest, TextThatIsNotUtf8StillMakesAValidLine) {
  AnalyticsSdk::Init(dir.path());
  // The byte 0xFF cannot occur in UTF-8, so the text cannot be written to JSON as it stands.
  AnalyticsSdk::ReportEvent("skin_unlock", AnalyticsParams{{"skin_name", std::string("bo\xffss")}});
  ASSERT_TRUE(AnalyticsSdk::Flush());
  auto lines = ReadLines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  auto json = nlohmann::json::parse(lines[0]);
  // The three bytes EF BF BD are U+FFFD, the replacement character. The letters on both sides of
  // the bad byte are kept.
  EXPECT_EQ(json["params"]["skin_name"], "bo\xef\xbf\xbdss");
}

TEST_F(AnalyticsSdkTest, FileRotatesPastItsLimitAndLosesNoRecentEvent) {
  // The extra 1 is the line break. Counting from 10 to 19 keeps each number at two digits, so all
  // lines have this same length and the limit is exactly four of them.
  const size_t lineBytes = AnalyticsSdk::FormatLine("e", AnalyticsParams{{"n", 10}}).size() + 1;
  AnalyticsSdk::Init(dir.path(), lineBytes * 4);
  for (int i = 10; i < 20; ++i) {
    AnalyticsSdk::ReportEvent("e", AnalyticsParams{{"n", i}});
    // Flushing after each event makes every line a write of its own, so the size limit is met one
    // line at a time.
    ASSERT_TRUE(AnalyticsSdk::Flush());
  }
  auto current = ReadLines(dir.path() / "analytics.jsonl");
  auto older = ReadLines(dir.path() / "analytics.jsonl.1");
  // Events 10 to 13 fill the first file, 14 starts a new one and 18 the next. That leaves 18 and
  // 19 in the current file and 14 to 17 in the older one, while 10 to 13 are gone.
  ASSERT_EQ(current.size(), 2u);
  ASSERT_EQ(older.size(), 4u);
  EXPECT_NE(current[0].find("\"n\":18"), std::string::npos);
  EXPECT_NE(older[0].find("\"n\":14"), std::string::npos);
  EXPECT_LE(fs::file_size(dir.path() / "analytics.jsonl"), lineBytes * 4);
}

TEST_F(AnalyticsSdkTest, TornLastLineDoesNotSwallowTheNextEvent) {
  // A power cut in the middle of a line: the next event used to be glued onto it.
  const fs::path file = dir.path() / "analytics.jsonl";
  const std::string whole = AnalyticsSdk::FormatLine("level_start", {}) + "\n";
  std::ofstream(file, std::ios::binary) << whole << R"({"time":"2026-01-01T12:00:00.000","ev)";
  AnalyticsSdk::Init(dir.path());
  AnalyticsSdk::ReportEvent("level_finish");
  ASSERT_TRUE(AnalyticsSdk::Flush());
  // A second event shows that the missing line break is added just once. Another one here would
  // leave an empty line and make the count five.
  AnalyticsSdk::ReportEvent("skin_unlock");
  ASSERT_TRUE(AnalyticsSdk::Flush());

  auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], R"({"time":"2026-01-01T12:00:00.000","ev)");  // kept as it was
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "level_finish");
  EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "skin_unlock");
}

TEST_F(AnalyticsSdkTest, LongBufferWritesItselfAndShutdownWritesTheRest) {
  AnalyticsSdk::Init(dir.path());
  for (size_t i = 0; i < AnalyticsSdk::kAutoFlushEvents + 3; ++i)
    AnalyticsSdk::ReportEvent("video_ads_available");
  // No flush was called, so the file holds only the batch that wrote itself when the buffer
  // reached its limit. The last three events are still in memory until Shutdown.
  EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), AnalyticsSdk::kAutoFlushEvents);
  AnalyticsSdk::Shutdown();
  EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), AnalyticsSdk::kAutoFlushEvents + 3);
}

TEST_F(AnalyticsSdkTest, UnwritableFolderKeepsEventsAndSaysSoOnce) {
  const fs::path missing = dir.path() / "gone";
  // The folder does not exist and Init does not create it, so opening the file fails at each
  // flush.
  AnalyticsSdk::Init(missing);
  engine::LogCapture log;
  AnalyticsSdk::ReportEvent("level_start");
  EXPECT_FALSE(AnalyticsSdk::Flush());
  // The second failure must return false as well but add no new error line, which keeps repeated
  // flushes from filling the log.
  EXPECT_FALSE(AnalyticsSdk::Flush());
  auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ANALYTICS: cannot write"), std::string::npos);
  EXPECT_NE(errors[0].find("analytics.jsonl"), std::string::npos);
  // A failed write leaves the event in the buffer. Once the folder exists, the next flush writes
  // it without a new report.
  EXPECT_EQ(AnalyticsSdk::BufferedCount(), 1u);

  fs::create_directories(missing);
  EXPECT_TRUE(AnalyticsSdk::Flush());
  EXPECT_EQ(ReadLines(missing / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsSdkTest, LimitComesFromTheSettings) {
  // Init is given no limit here, unlike in the rotation test, so the value has to come from the
  // settings.
  engine::Settings::Current().LoadText(R"({"analytics": {"max_file_bytes": 2048}})", "s.json");
  AnalyticsSdk::Init(dir.path());
  EXPECT_EQ(AnalyticsSdk::MaxFileBytes(), 2048u);
  // A fresh settings object no longer has the entry, and Init must fall back to the default
  // instead of keeping 2048.
  engine::Settings::Current() = engine::Settings();
  AnalyticsSdk::Init(dir.path());
  EXPECT_EQ(AnalyticsSdk::MaxFileBytes(), AnalyticsSdk::kDefaultMaxFileBytes);
}

}  // namespace
