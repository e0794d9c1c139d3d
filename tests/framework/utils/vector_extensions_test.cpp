/*
 * Checks the plain vector, pointer and colour helpers, which need no engine runtime. Inputs and
 * results are passed by hand, so most checks compare one call with an exact value. The random
 * colour is instead tested over many draws against its limits.
 */
#include "framework/utils/vector_extensions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Template::Scripts::Extensions::ColorExtensionMethods;
using Template::Scripts::Extensions::InputNormalized;
using Template::Scripts::Extensions::VectorExtensions;

namespace {

// On a tie the earlier point wins: (0, 2, 0) and (0, -2, 0) are both 2 from the origin. An empty
// list gives the zero vector, which a caller cannot tell from a real point at the origin.
TEST(VectorExtensions, GetClosestFirstOfEqualMinima) {
  std::vector<glm::vec3> twoEqual{{1, 0, 0}, {-1, 0, 0}};
  EXPECT_EQ(VectorExtensions::GetClosest(glm::vec3(0), twoEqual), glm::vec3(1, 0, 0));
  std::vector<glm::vec3> points{{5, 5, 5}, {0, 0, 3}, {0, 2, 0}, {0, -2, 0}};
  EXPECT_EQ(VectorExtensions::GetClosest(glm::vec3(0), points), glm::vec3(0, 2, 0));
  EXPECT_EQ(VectorExtensions::GetClosest(glm::vec3(4, 4, 4), points), glm::vec3(5, 5, 5));
  EXPECT_EQ(VectorExtensions::GetClosest(glm::vec3(1), std::vector<glm::vec3>{}), glm::vec3(0));
}

TEST(VectorExtensions, PointsAndDirections) {
  EXPECT_EQ(VectorExtensions::GetMidPoint({0, 0, 0}, {2, 4, -6}), glm::vec3(1, 2, -3));
  EXPECT_FLOAT_EQ(VectorExtensions::GetDistanceTo({1, 1, 1}, {4, 5, 1}), 5.0f);
  EXPECT_EQ(VectorExtensions::GetDirectionTo({1, 0, 0}, {1, 0, 5}), glm::vec3(0, 0, 1));
  // Equal points have no direction, so the result is zero and not NaN.
  EXPECT_EQ(VectorExtensions::GetDirectionTo({1, 2, 3}, {1, 2, 3}), glm::vec3(0));
  EXPECT_EQ(VectorExtensions::SetY({1, 2, 3}, 9), glm::vec3(1, 9, 3));
  EXPECT_EQ(VectorExtensions::AddZ({1, 2, 3}, 1), glm::vec3(1, 2, 4));
  EXPECT_EQ(VectorExtensions::ToVector2({1, 2, 3}), glm::vec2(1, 2));
  EXPECT_EQ(VectorExtensions::ToVector3(glm::vec2(1, 2)), glm::vec3(1, 2, 0));
}

TEST(InputNormalized, PointerHelpers) {
  EXPECT_EQ(InputNormalized::GetMousePos({960, 270}, {1920, 1080}), glm::vec2(0.5f, 0.25f));
  // A screen of zero size must give zero instead of dividing by it.
  EXPECT_EQ(InputNormalized::GetMousePos({10, 10}, {0, 0}), glm::vec2(0));
  EXPECT_EQ(InputNormalized::GetDragDirection({5, 1}, {2, 1}), glm::vec2(1, 0));
  EXPECT_EQ(InputNormalized::GetDragDirection({0, 0}, {2, 1}), glm::vec2(-1, -1));
}

TEST(ColorExtensionMethods, RandomColorStaysClampedAndOpaque) {
  // A fixed seed makes the 200 draws repeat from run to run.
  std::mt19937 rng(3);
  bool sawFull = false;
  for (int i = 0; i < 200; ++i) {
    glm::vec4 c = ColorExtensionMethods::MakeRandomColor(glm::vec4(0), 0.2f, rng);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(c[k], 0.2f);
      EXPECT_LE(c[k], 1.0f);
      sawFull = sawFull || c[k] == 1.0f;
    }
    EXPECT_EQ(c.a, 1.0f);
  }
  // At least one channel must hit exactly 1, which shows that the upper limit was really reached
  // and not just never approached.
  EXPECT_TRUE(sawFull);
}

}  // namespace
