#include "engine/physics/layer_matrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(LayerMatrix, RowsBecomeASymmetricTable) {
  std::vector<uint32_t> rows(32, 0xffffffffu);
  rows[9] &= ~(1u << 9);   // Player never meets Player
  rows[18] &= ~(1u << 4);  // written on one side only
  LayerMatrix m = LayerMatrix::FromRows(rows);
  EXPECT_FALSE(m.Collides(9, 9));
  EXPECT_FALSE(m.Collides(18, 4));
  EXPECT_FALSE(m.Collides(4, 18));
  EXPECT_TRUE(m.Collides(9, 10));
  EXPECT_TRUE(m.Collides(0, 31));
  EXPECT_FALSE(m.Collides(0, 32));
  EXPECT_FALSE(m.Collides(-1, 0));
  // A short table leaves the other layers meeting everything.
  EXPECT_EQ(LayerMatrix::FromRows(std::vector<uint32_t>{}), LayerMatrix());
  m.Set(9, 9, true);
  EXPECT_TRUE(m.Collides(9, 9));
}

}  // namespace
}  // namespace engine
