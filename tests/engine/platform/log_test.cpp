/*
 * Logs one line at each of three levels and checks that LogCapture keeps them all, in order, even
 * while the log level is set to Error.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"

TEST(Log, CaptureSeesEveryLevelInOrder) {
  engine::LogCapture capture;
  engine::SetLogLevel(engine::LogLevel::Error);
  engine::Log("STARTUEM!");
  engine::LogWarning("Ignore second time call");
  engine::LogError("broken");
  engine::SetLogLevel(engine::LogLevel::Info);
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].line, "STARTUEM!");
  EXPECT_EQ(entries[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(capture.Lines(engine::LogLevel::Error), std::vector<std::string>{"broken"});
}
