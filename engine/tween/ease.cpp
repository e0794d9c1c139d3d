/*
 * Maps a tween's share of time to its share of the way. Evaluate clamps the time, then picks one
 * formula by enum value; the power, bounce, elastic and flash families go through the helpers
 * above it, while sine, expo, circ and back are written in place. Out and in-out forms are mostly
 * the in form mirrored or squeezed into halves that meet at 0.5. No state is kept between calls,
 * so the result depends on the arguments alone.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;

float PowIn(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float PowOut(float t, int n) { return 1 - PowIn(1 - t, n); }
// Each half runs at double speed and half height, and both give 0.5 in the middle. With n = 2, t =
// 0.75 yields 1 - 0.5 * 0.5 / 2 = 0.875.
float PowInOut(float t, int n) {
  return t < 0.5f ? PowIn(2 * t, n) / 2 : 1 - PowIn(2 - 2 * t, n) / 2;
}

// Four parabolas of equal steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. As n1 equals d1 squared, neighbouring arcs meet at exactly the height 1, and the last
// arc ends there too; changing one constant alone opens a jump.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// The phase shift that makes the elastic wave pass through the end points.
float ElasticShift(float& amplitude, float period) {
  // Below 1 the arcsine further down has no real answer. The amplitude is raised through the
  // reference, so the caller's wave uses the same value the shift was worked out for.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  // For amplitude 2 and period 0.3 the arcsine is a twelfth of a turn, giving a shift of 0.025.
  return period / kTwoPi * std::asin(1 / amplitude);
}

float InElastic(float t, float a, float p) {
  // The exponential never reaches 0 (at t = 0 it is still 1/1024), so the ends are returned
  // outright.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = 0.3f;
  float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p));
}
float OutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = 0.3f;
  float s = ElasticShift(a, p);
  return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}
float InOutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = 0.45f;
  float s = ElasticShift(a, p);
  // Time now runs from -1 to 1. At 0 the shifted wave is -1/a, so both branches give 0.5 and join
  // without a step.
  t = 2 * t - 1;
  float wave = std::sin((t - s) * kTwoPi / p);
  if (t < 0) return -0.5f * a * std::exp2(10 * t) * wave;
  return 0.5f * a * std::exp2(-10 * t) * wave + 1;
}

// Flash: the value runs back and forth between 0 and 1 an odd number of
// times, each run shaped by `shape`, and so ends at 1.
template <typename Shape>
float FlashCurve(float t, float count, Shape shape) {
  // The small subtraction keeps rounding noise from adding a run: 3.00005 still counts as 3. An
  // even count goes up by one, so 4 becomes 5, and zero or less becomes a single run.
  int runs = std::max(1, static_cast<int>(std::ceil(count - 1e-4f)));
  if (runs % 2 == 0) ++runs;
  float scaled = t * static_cast<float>(runs);
  // At t = 1 the product equals runs, one past the last run. Holding the index at runs - 1 makes
  // the local time 1 on an even, forward run, so the curve ends at 1.
  int run = std::min(runs - 1, static_cast<int>(scaled));
  float local = shape(scaled - static_cast<float>(run));
  return run % 2 == 0 ? local : 1 - local;
}

}  // namespace

// The meaning of `o` depends on the curve: overshoot for Back, amplitude for Elastic, number of
// runs for Flash. The others ignore it.
float Evaluate(Ease ease, float t, float o, float period) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return t >= 1 ? 1 : 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return t >= 1 ? 1 : -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return PowIn(t, 2);
    case Ease::OutQuad:
      return PowOut(t, 2);
    case Ease::InOutQuad:
      return PowInOut(t, 2);
    case Ease::InCubic:
      return PowIn(t, 3);
    case Ease::OutCubic:
      return PowOut(t, 3);
    case Ease::InOutCubic:
      return PowInOut(t, 3);
    case Ease::InQuart:
      return PowIn(t, 4);
    case Ease::OutQuart:
      return PowOut(t, 4);
    case Ease::InOutQuart:
      return PowInOut(t, 4);
    case Ease::InQuint:
      return PowIn(t, 5);
    case Ease::OutQuint:
      return PowOut(t, 5);
    case Ease::InOutQuint:
      return PowInOut(t, 5);
    case Ease::InExpo:
      // Without the test the curve would begin at 1/1024 instead of 0.
      return t <= 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InElastic:
      return InElastic(t, o, period);
    case Ease::OutElastic:
      return OutElastic(t, o, period);
    case Ease::InOutElastic:
      return InOutElastic(t, o, period);
    case Ease::InBack:
      // Ends at 1 whatever `o` is, since the two terms differ by exactly 1 there. It is negative
      // while t < o / (o + 1), about 0.63 for the default.
      return (o + 1) * t * t * t - o * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (o + 1) * u * u * u + o * u * u;
    }
    case Ease::InOutBack: {
      float s = o * 1.525f;
      float u = 2 * t;
      if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
      u -= 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      return FlashCurve(t, o, [](float u) { return u; });
    case Ease::InFlash:
      return FlashCurve(t, o, [](float u) { return u * u; });
    case Ease::OutFlash:
      return FlashCurve(t, o, [](float u) { return 1 - (1 - u) * (1 - u); });
    case Ease::InOutFlash:
      return FlashCurve(t, o, [](float u) { return PowInOut(u, 2); });
    // Not a curve: it leaves the switch and is treated as linear, as is a value outside the enum.
    case Ease::kCount:
      break;
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  static constexpr std::string_view kNames[] = {
      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
      "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
      "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
      "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
      "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
      "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};
  // Checks the count only. The names must also stand in the enum's order, so a new ease goes to
  // the same place in both lists.
  static_assert(std::size(kNames) == static_cast<size_t>(Ease::kCount));
  auto i = static_cast<size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

}  // namespace engine
