#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < static_cast<int>(Ease::kCount); ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f);
    // Outside [0, 1] the time is clamped, so a stray share never runs away.
    EXPECT_NEAR(Evaluate(e, -0.5f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(e, 1.5f), 1.0f, 1e-5f);
    for (float t = 0; t <= 1.0f; t += 0.01f) EXPECT_TRUE(std::isfinite(Evaluate(e, t)));
  }
}

TEST(TweenEase, KnownPointsOfTheCurves) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
      {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 1.0f / 32},
      {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
}

TEST(TweenEase, BackAndElasticOvershootAndBackHonoursItsOvershoot) {
  float peak = 0;
  for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, Evaluate(Ease::OutBack, t));
  EXPECT_GT(peak, 1.05f);
  float dip = 0;
  for (float t = 0; t <= 1; t += 0.01f) dip = std::min(dip, Evaluate(Ease::InBack, t));
  EXPECT_LT(dip, -0.05f);
  // No overshoot: Back becomes a plain cubic.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-5f);
  float elastic = 0;
  for (float t = 0; t <= 1; t += 0.01f) elastic = std::max(elastic, Evaluate(Ease::OutElastic, t));
  EXPECT_GT(elastic, 1.0f);
}

TEST(TweenEase, FlashBlinksAnOddNumberOfTimes) {
  // Three runs (up, down, up) for a count of 3: at the end of the first run
  // it is full, a third later back at nothing.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3, 3), 1.0f, 1e-4f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f / 3 - 1e-4f, 3), 0.0f, 1e-3f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3), 0.5f, 1e-4f);
  // An even count is rounded up so that the curve still ends at 1.
  EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f, 2), 1.0f, 1e-5f);
  // The in-shape starts slow within each run.
  EXPECT_LT(Evaluate(Ease::InFlash, 1.0f / 6, 3), Evaluate(Ease::Flash, 1.0f / 6, 3));
  EXPECT_GT(Evaluate(Ease::OutFlash, 1.0f / 6, 3), Evaluate(Ease::Flash, 1.0f / 6, 3));
}

}  // namespace
