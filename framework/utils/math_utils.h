#pragma once
// Angle arithmetic and the small float and bool helpers.
//
// Remainders follow the sign of the dividend (fmod), as the angle code was
// tuned against; the two wrap functions differ on purpose (see WrapAngle).
namespace Template::Scripts::Extensions {

class MathUtils {
 public:
  // Folds only the upper side into (-180, 180]: -190 stays -190. Callers that
  // need both sides use FloatExtensionMethods::Wrap180.
  static float WrapAngle(float a);
  // Negative angles into [0, 360]; non-negative ones unchanged.
  static float UnwrapAngle(float a);
};

class FloatExtensionMethods {
 public:
  static float Wrap180(float x);
  // Into [0, 1).
  static float Wrap1(float x);
  static float GetFraction(float x);
  // Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). A NaN gives 0 and
  // values outside the int range saturate, where a cast would be undefined.
  static int RoundToInt(float f);
  // Below / above the smallest positive float, so only +-0 counts as zero.
  static bool IsEqualToZero(float f);
  static bool NotEqualToZero(float f);
  static float Clamp(float v, float min, float max);
  static float Clamp01(float v);
  static float Abs(float v);
};

class BoolExtensionMethods {
 public:
  static bool Invert(bool b) { return !b; }
  static int ToInt(bool b) { return b ? 1 : 0; }
};

}  // namespace Template::Scripts::Extensions
