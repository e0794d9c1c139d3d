/*
 * Edits the layer table in mirrored pairs, so a meets b exactly when b meets a, whichever order
 * the caller names them.
 */
#include "engine/physics/layer_matrix.h"

namespace engine {

LayerMatrix LayerMatrix::FromRows(std::span<const uint32_t> rows) {
  LayerMatrix m;
  // Starts from all-meet and only clears, so one zero on either side wins.
  for (int a = 0; a < kLayerCount && a < static_cast<int>(rows.size()); ++a)
    for (int b = 0; b < kLayerCount; ++b)
      if (!((rows[a] >> b) & 1u)) m.Set(a, b, false);
  return m;
}

void LayerMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (collide) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

}  // namespace engine
