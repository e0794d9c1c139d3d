/*
 * Stateless arithmetic on single floats, built mostly on fmod, whose negative remainders each
 * function treats in its own way.
 */
#include "framework/utils/math_utils.h"

#include <cmath>
#include <limits>

namespace Template::Scripts::Extensions {

float MathUtils::WrapAngle(float a) {
  float r = std::fmod(a, 360.0f);
  // 190 becomes -170, and 540 leaves a remainder of 180, which stays.
  return r > 180.0f ? r - 360.0f : r;
}

float MathUtils::UnwrapAngle(float a) {
  if (a >= 0) return a;
  // -90 gives 270 and -450 also gives 270; -360 leaves a remainder of 0 and so gives 360, not 0.
  return 360.0f - std::fmod(-a, 360.0f);
}

float FloatExtensionMethods::Wrap180(float x) {
  float r = std::fmod(x, 360.0f);
  // Both ends stay as they are: 180 and -180 come back unchanged, while -190 becomes 170.
  if (r < -180.0f) return r + 360.0f;
  if (r > 180.0f) return r - 360.0f;
  return r;
}

float FloatExtensionMethods::Wrap1(float x) {
  float r = std::fmod(x, 1.0f);
  return r < 0 ? r + 1.0f : r;
}

float FloatExtensionMethods::GetFraction(float x) { return x - std::floor(x); }

int FloatExtensionMethods::RoundToInt(float f) {
  if (std::isnan(f)) return 0;
  // Halves to even by hand rather than through the floating-point rounding
  // mode, which a library could leave changed.
  double d = static_cast<double>(f);
  double r = std::round(d);
  // std::round sends halves away from zero, so 2.5 would give 3; halving first gives 1.25, which
  // rounds to 1 and doubles to 2.
  if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(r);
}

bool FloatExtensionMethods::IsEqualToZero(float f) {
  return std::fabs(f) < std::numeric_limits<float>::denorm_min();
}

bool FloatExtensionMethods::NotEqualToZero(float f) {
  return std::fabs(f) > std::numeric_limits<float>::denorm_min();
}

float FloatExtensionMethods::Clamp(float v, float min, float max) {
  // Both tests are false for a NaN, which therefore comes back unchanged.
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

float FloatExtensionMethods::Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float FloatExtensionMethods::Abs(float v) { return std::fabs(v); }

}  // namespace Template::Scripts::Extensions
