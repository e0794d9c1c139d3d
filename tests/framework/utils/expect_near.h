#pragma once
// Per-axis closeness for engine vectors, with the axis named on failure.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace utils_test {

inline void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

}  // namespace utils_test
