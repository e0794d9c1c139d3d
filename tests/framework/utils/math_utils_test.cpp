/*
 * Table-driven checks of angle and fraction wrapping, rounding, zero tests, clamping and bool
 * conversion. The helpers are static functions called with plain values, so no engine runtime is
 * set up. The rows favour boundaries such as 180, whole turns, exact halves and values beyond the
 * int range, where similar functions give different answers.
 */
#include "framework/utils/math_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using Template::Scripts::Extensions::BoolExtensionMethods;
using Template::Scripts::Extensions::FloatExtensionMethods;
using Template::Scripts::Extensions::MathUtils;

namespace {

struct AngleCase {
  float in;
  // Takes the remainder by 360, then subtracts 360 only above 180: 190 becomes -170, while -190
  // stays as it is.
  float wrapAngle;
  // Positive input passes through unchanged, even 725. Negative input gets its remainder plus 360:
  // -450 leaves -90, which becomes 270.
  float unwrapAngle;
  // Folds both sides, so -190 becomes 170, yet -180 and 180 each keep their sign.
  float wrap180;
};

TEST(MathUtilsAngles, WrapFunctionsTable) {
  const AngleCase cases[] = {
      {190, -170, 190, -170}, {-190, -190, 170, 170},  // WrapAngle folds only the upper side
      {180, 180, 180, 180},   {-180, -180, 180, -180},
      {360, 0, 360, 0},       {540, 180, 540, 180},
      {725, 5, 725, 5},       {-90, -90, 270, -90},
      {-360, 0, 360, 0},  // the remainder of 360 is 0, so unwrapping gives 360
      {-450, -90, 270, -90},  {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(MathUtils::WrapAngle(c.in), c.wrapAngle);
    EXPECT_FLOAT_EQ(MathUtils::UnwrapAngle(c.in), c.unwrapAngle);
    EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap180(c.in), c.wrap180);
  }
}

TEST(MathUtilsAngles, FractionsIntoUnitRange) {
  const std::pair<float, float> wrap1[] = {
      {1.25f, 0.25f}, {-0.25f, 0.75f}, {2.0f, 0.0f}, {-3.5f, 0.5f}};
  // The result is the distance up from the next lower whole number, so -0.25 gives -0.25 - (-1) =
  // 0.75.
  for (auto [x, r] : wrap1) EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap1(x), r) << x;
  const std::pair<float, float> fraction[] = {{-1.25f, 0.75f}, {3.5f, 0.5f}, {4.0f, 0.0f}};
  for (auto [x, r] : fraction) EXPECT_FLOAT_EQ(FloatExtensionMethods::GetFraction(x), r) << x;
}

TEST(FloatExtensionMethods, RoundToIntHalvesToEven) {
  // An exact half goes to its even neighbour, 2.5 to 2 but 3.5 to 4. Values too large for an int
  // stop at its limits and NaN gives 0, cases where a plain cast would be undefined.
  const std::pair<float, int> cases[] = {
      {2.5f, 2},        {3.5f, 4},         {-2.5f, -2},        {-3.5f, -4}, {0.5f, 0},
      {1.5f, 2},        {2.4f, 2},         {2.6f, 3},          {-0.4f, 0},  {-1.6f, -2},
      {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {std::nanf(""), 0},
  };
  for (auto [f, expected] : cases) EXPECT_EQ(FloatExtensionMethods::RoundToInt(f), expected) << f;
}

TEST(FloatExtensionMethods, ZeroTestsUseTheSmallestFloat) {
  EXPECT_TRUE(FloatExtensionMethods::IsEqualToZero(0.0f));
  EXPECT_TRUE(FloatExtensionMethods::IsEqualToZero(-0.0f));
  // Far below any everyday tolerance, yet still well above the smallest normal float of about
  // 1.2e-38, so it must not count as zero.
  EXPECT_FALSE(FloatExtensionMethods::IsEqualToZero(1e-30f));
  EXPECT_TRUE(FloatExtensionMethods::NotEqualToZero(-1e-30f));
  EXPECT_FALSE(FloatExtensionMethods::NotEqualToZero(0.0f));
}

TEST(FloatExtensionMethods, ClampAndBoolHelpers) {
  EXPECT_EQ(FloatExtensionMethods::Clamp(5, 0, 3), 3);
  EXPECT_EQ(FloatExtensionMethods::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(FloatExtensionMethods::Clamp01(0.25f), 0.25f);
  EXPECT_EQ(FloatExtensionMethods::Clamp01(2.0f), 1.0f);
  EXPECT_EQ(FloatExtensionMethods::Abs(-2.0f), 2.0f);
  EXPECT_TRUE(BoolExtensionMethods::Invert(false));
  EXPECT_EQ(BoolExtensionMethods::ToInt(true), 1);
  EXPECT_EQ(BoolExtensionMethods::ToInt(false), 0);
}

}  // namespace
