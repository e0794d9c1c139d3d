#pragma once
// Which pairs of the 32 layers meet. The table itself comes from
// assets/layers.json ("ignoreCollision": pairs of layer names that never
// meet), read by the asset database; every pair meets by default.
#include <array>
#include <cstdint>
#include <span>

#include "engine/physics/collision_types.h"

namespace engine {

class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(kAllLayers); }
  // One mask per layer, bit b of row a set when a meets b (the asset
  // database's collisionMatrix()). Missing rows meet everything; a
  // one-sided entry counts as "never", so the result is always symmetric.
  static LayerMatrix FromRows(std::span<const uint32_t> rows);

  // Out-of-range layers never meet anything.
  bool Collides(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (rows_[a] >> b) & 1u;
  }
  void Set(int a, int b, bool collide);
  LayerBits Row(int layer) const { return (layer >= 0 && layer < kLayerCount) ? rows_[layer] : 0u; }
  friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

 private:
  std::array<LayerBits, kLayerCount> rows_;
};

}  // namespace engine
