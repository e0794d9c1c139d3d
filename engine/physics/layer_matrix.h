#pragma once
// The 32 named layers and which pairs of them meet.
//
// File shape (assets/layers.json; comments allowed):
//   {
//     "layers": ["Default", "TransparentFX", ..., ""],   // exactly 32 names, "" = unused
//     "collision": {
//       "ignore": [["Player", "Player"], ["EnemyLayer", "Water"]]
//     }
//   }
// Every pair of layers meets unless listed under "ignore" (either order).
// "collision" may be left out: then everything meets.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/physics/collision_types.h"
#include "engine/platform/status.h"

namespace engine {

class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(kAllLayers); }

  // Out-of-range layers never meet anything.
  bool Collides(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (rows_[a] >> b) & 1u;
  }
  void Set(int a, int b, bool collide);
  LayerMask Row(int layer) const { return (layer >= 0 && layer < kLayerCount) ? rows_[layer] : 0u; }
  friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

 private:
  std::array<LayerMask, kLayerCount> rows_;
};

struct LayerTable {
  std::array<std::string, kLayerCount> names;
  LayerMatrix matrix;

  // -1 when no layer has that name (an empty name never matches).
  int NameToLayer(std::string_view name) const;
  std::string_view LayerToName(int layer) const;
  // Mask of the named layers; unknown names add nothing.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;
};

// Parses the file's text. `file` only names the source in the error line. On
// failure `out` is left untouched.
PlatformStatus ParseLayerTable(std::string_view text, std::string_view file, LayerTable& out);
PlatformStatus LoadLayerTable(const std::string& path, LayerTable& out);

}  // namespace engine
