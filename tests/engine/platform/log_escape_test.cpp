/*
 * Checks that EscapeForLog writes control bytes, non-ASCII bytes and backslashes as \xNN, so
 * outside text cannot break a log line.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"

TEST(LogEscape, OutsideTextStaysOnOneUnambiguousLine) {
  struct Case {
    std::string text;
    // Counts text only: "abcdefgh" cut at 5 gives "abcde...", eight characters.
    size_t max;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"CurrentScene", 80, "CurrentScene"},
      {"a\nb\rc\td", 80, "a\\x0ab\\x0dc\\x09d"},
      {"\x1b[31mred", 80, "\\x1b[31mred"},
      {"caf\xc3\xa9", 80, "caf\\xc3\\xa9"},
      {"back\\x0a", 80, "back\\x5cx0a"},  // a real backslash cannot pose as an escape
      {std::string("nul\0end", 7), 80, "nul\\x00end"},
      {"abcdefgh", 5, "abcde..."},
      {"abcde", 5, "abcde"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(engine::EscapeForLog(c.text, c.max), c.shown);
  }
}
