/*
 * Checks that a seed repeats its stream and that random numbers and vectors stay within their
 * bounds.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

using namespace engine;

TEST(RandomTest, SeededStreamsRepeatAndRangesHold) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 10));
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
  bool sawTop = false;
  for (int i = 0; i < 10000; ++i) {
    int v = Random::Range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);
    // The integer upper bound is exclusive, so 5 is the highest value of Range(3, 6) and must turn
    // up.
    sawTop |= v == 5;
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-4f);
    EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
  }
  EXPECT_TRUE(sawTop);
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
