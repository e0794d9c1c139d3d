/*
 * Maps side numbers to physics layers and back.
 */
#include "game/combat/team.h"

#include "engine/core/layer_mask.h"

namespace team {

int SideLayer(int side) {
  std::string_view name = SideLayerName(side);
  return name.empty() ? -1 : engine::LayerMask::NameToLayer(name);
}

int SideOfLayer(int layer) {
  // Without this, -1 would match a side whose own layer is unknown.
  if (layer < 0) return -1;
  for (int side = kPlayer; side <= kLastRival; ++side)
    if (SideLayer(side) == layer) return side;
  return -1;
}

}  // namespace team
