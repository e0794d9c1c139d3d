/*
 * Checks that a message reaches the engine log and that the conditional helpers run their callback
 * on one branch only, tracked by a shared counter.
 */
#include "framework/utils/log_extensions.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

using Template::Scripts::Extensions::LogExtensions;

TEST(LogExtensions, CallsOnTheRightBranch) {
  engine::LogCapture capture;
  LogExtensions::Log("STARTUEM!");
  EXPECT_TRUE(capture.Contains("STARTUEM!"));

  int calls = 0;
  auto count = [&calls] { ++calls; };
  LogExtensions::If(true, count);
  LogExtensions::If(false, count);
  LogExtensions::Else(false, count);
  LogExtensions::Else(true, count);
  // One call from If(true) and one from Else(false).
  EXPECT_EQ(calls, 2);

  glm::vec3 v(3, 4, 0);
  EXPECT_EQ(LogExtensions::IfMagnitude(v, 5.0f, count), v);  // |v| = 5 counts as within
  EXPECT_EQ(LogExtensions::IfMagnitude(v, 4.9f, count), v);
  // Just one of the two limits adds a call, though v comes back unchanged from both.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(LogExtensions::IfMagnitude(v, 5.0f));
  EXPECT_FALSE(LogExtensions::IfMagnitude(v, 4.9f));
}
