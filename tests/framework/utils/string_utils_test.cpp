/*
 * Pins the exact text that the string helpers return for money amounts and durations. Each test
 * walks a table of inputs and expected strings, so the odd parts of the formats, such as the mixed
 * comma and point, are part of what is checked. The amount helper has an integer and a float form,
 * which share their suffixes but differ at some boundaries.
 */
#include "framework/utils/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using Template::Scripts::Extensions::StringUtils;

namespace {

struct IntCase {
  int n;
  const char* expected;
};

// Thousands and millions use a comma and cut to one decimal, so 999999 gives 999,9K and does not
// round up to a million. Billions use a point and round. Below a thousand the minus follows the
// dollar sign (-999 gives $-999); from a thousand up it comes before it.
TEST(StringUtilsToKMB, IntegerRanges) {
  const IntCase cases[] = {
      {0, "$0"},
      {20, "$20"},
      {999, "$999"},
      {-999, "$-999"},
      {1000, "$1,0K"},
      {1234, "$1,2K"},
      {12345, "$12,3K"},
      {999999, "$999,9K"},
      {1000000, "$1,0M"},
      {1234567, "$1,2M"},
      {999999999, "$999,9M"},
      {1000000000, "$1.0B"},
      {1200000000, "$1.2B"},
      {1500000000, "$1.5B"},
      {1250000000, "$1.3B"},  // one decimal, half away from zero
      {INT_MAX, "$2.1B"},
      {-1234, "-$1,2K"},
      {-1234567, "-$1,2M"},
      {-1500000000, "-$1.5B"},
      {INT_MIN, "-$2.1B"},  // |INT_MIN| does not fit an int
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::ToKMB(c.n), c.expected) << "n = " << c.n;
  }
}

struct FloatCase {
  float n;
  const char* expected;
};

// From the trillions on, a suffix can start before a full unit is reached: 1.2e11 is 0.12 trillion
// and prints as $0.1T, and 2.5e14 is 0.25 of the next unit and prints as $0.3Q. Past the last
// suffix the number simply grows, as the largest float shows. Infinities and NaN have their own
// texts.
TEST(StringUtilsToKMB, FloatRanges) {
  const FloatCase cases[] = {
      {12.7f, "$12"},  // the largest whole number not above n
      {-12.7f, "$-13"},
      {0.0f, "$0"},
      {999.0f, "$999"},
      {999.5f, "$1,0K"},  // rounds to 1,000 before the cut
      {1234.5f, "$1,2K"},
      {12345.0f, "$12,3K"},
      {1234567.0f, "$1,2M"},
      {1e9f, "$1,000,0M"},  // the bounds are strict
      {1.5e9f, "$1.5B"},
      {1.15e9f, "$1.2B"},  // seven significant digits of the single, then one decimal
      {1.2e11f, "$0.1T"},
      {1.5e12f, "$1.5T"},
      {9e12f, "$9.0T"},
      {2.5e14f, "$0.3Q"},
      {8e15f, "$8.0Q"},
      {7e18f, "$7.0P"},
      {6e21f, "$6.0A"},
      {4e24f, "$4.0L"},
      {3e27f, "$3.0Z"},
      {2e30f, "$2.0Y"},
      {5e33f, "$5.0E"},
      {1e36f, "$1.0W"},
      {std::numeric_limits<float>::max(), "$340.3W"},
      {-2e15f, "-$2.0Q"},
      {-1234.0f, "-$1,2K"},
      {std::numeric_limits<float>::infinity(), "\u221E"},
      {-std::numeric_limits<float>::infinity(), "-\u221E"},
      {std::nanf(""), "$NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::ToKMB(c.n), c.expected) << "n = " << c.n;
  }
}

// One duration with the text expected from each of the four formatters.
struct TimeCase {
  float seconds;
  const char* oneLine;
  const char* hourMinutes;
  const char* withSeconds;
  const char* twoLines;
};

// 3725 s is 1 h, 2 min and 5 s. 90061 s is one day plus 1 h, 1 min and 1 s, and the day is lost.
// NaN reads as zero.
TEST(StringUtilsTime, PartsOfTheDuration) {
  const TimeCase cases[] = {
      {3725.0f, "01:02", "01H:02m", "01:02:05", "01 Hours \n 02 Minutes"},
      {0.0f, "00:00", "00H:00m", "00:00:00", "00 Hours \n 00 Minutes"},
      // A day or more drops out of the hours.
      {90000.0f + 61.0f, "01:01", "01H:01m", "01:01:01", "01 Hours \n 01 Minutes"},
      // Seconds go to the nearest millisecond first.
      {59.9996f, "00:01", "00H:01m", "00:01:00", "00 Hours \n 01 Minutes"},
      {std::nanf(""), "00:00", "00H:00m", "00:00:00", "00 Hours \n 00 Minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLine(c.seconds), c.oneLine);
    EXPECT_EQ(StringUtils::ToDateHourMinutes_Format1(c.seconds), c.hourMinutes);
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLineWithSeconds(c.seconds), c.withSeconds);
    EXPECT_EQ(StringUtils::ToDateFromSecondsTwoLines(c.seconds), c.twoLines);
  }
}

// Exactly 30 seconds gives the special text "1 minute"; the other inputs are divided by 60 and
// keep the plural, even for one. The long 1.6666666666666667 shows the division is printed at
// double precision.
TEST(StringUtilsTime, TotalMinutes) {
  const std::pair<float, const char*> cases[] = {
      {30.0f, "1 minute"},      {0.0f, "0 minutes"},      {90.0f, "1.5 minutes"},
      {60.0f, "1 minutes"},     {7200.0f, "120 minutes"}, {100.0f, "1.6666666666666667 minutes"},
      {-30.0f, "-0.5 minutes"},
  };
  for (const auto& [s, expected] : cases) {
    EXPECT_EQ(StringUtils::ToDateMinutes_Format1(s), expected) << "s = " << s;
  }
}

}  // namespace
