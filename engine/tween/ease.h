#pragma once
// Easing curves for tweens: each maps the share of a tween's time that has run
// (0..1) to the share of the way it has come. Every curve starts at 0 and ends
// at 1; Back and Elastic overshoot on the way, Flash blinks.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  kCount
};

// The ease a tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Back: how far it swings past the end. Elastic: the amplitude (1 and above).
// Flash: how many times it crosses between the ends (rounded up to an odd
// count, so that it finishes at the end).
inline constexpr float kDefaultOvershoot = 1.70158f;

// `t` in [0, 1] (clamped). `period` shapes Elastic (0: the usual 0.3, 0.45
// for in-out) and is unused by the other curves.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
               float period = 0);

std::string_view EaseName(Ease ease);

}  // namespace engine
