/*
 * Checks that the serializable vector and quaternion convert to and from the glm types and print
 * in a fixed form.
 */
#include "framework/utils/serializable_utils.h"

#include <gtest/gtest.h>

using Template::Scripts::Extensions::SerializableQuaternion;
using Template::Scripts::Extensions::SerializableVector3;

TEST(SerializableUtils, ConvertsBothWaysAndPrints) {
  SerializableVector3 v = glm::vec3(1.5f, -2.0f, 0.1f);
  glm::vec3 back = v;
  EXPECT_EQ(back, glm::vec3(1.5f, -2.0f, 0.1f));
  EXPECT_EQ(v.ToString(), "[1.5, -2, 0.1]");

  glm::quat q(0.5f, 0.1f, 0.2f, 0.3f);  // w, x, y, z
  SerializableQuaternion s = q;
  // The glm constructor takes w first, while the serializable type takes and prints it last.
  EXPECT_EQ(s, SerializableQuaternion(0.1f, 0.2f, 0.3f, 0.5f));
  glm::quat q2 = s;
  EXPECT_EQ(q2, q);
  EXPECT_EQ(s.ToString(), "[0.1, 0.2, 0.3, 0.5]");
  EXPECT_EQ(SerializableVector3(1e20f, 0, 0).ToString(), "[1E+20, 0, 0]");
}
