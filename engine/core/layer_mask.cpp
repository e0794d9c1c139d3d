#include "engine/core/layer_mask.h"

#include "engine/core/statics.h"

#include <iterator>

namespace engine {
namespace {
std::vector<std::string> DefaultNames() {
  std::vector<std::string> n(32);
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  // The game's own layers, as assets/layers.json names them, so that code and
  // tests that never load the file agree with it.
  const char* game[] = {"Ground", "Player",     "EnemyLayer", "EnemyLayer 2", "EnemyLayer 3",
                        "Neutral", "Zone",      "Loot",       "Building",     "SkinButton",
                        "Projectile", "Map",    "Vehicle"};
  for (size_t i = 0; i < std::size(game); ++i) n[8 + i] = game[i];
  return n;
}
std::vector<std::string>& Names() {
  static std::vector<std::string> names = DefaultNames();
  return names;
}
// A loaded layers.json lasts until the statics are reset (tests, a new run).
TURF_STATIC_RESET({ Names() = DefaultNames(); });
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  auto& n = Names();
  for (size_t i = 0; i < n.size(); ++i)
    if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[static_cast<size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t bits = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) bits |= 1u << l;
  }
  return LayerMask(bits);
}

void LayerMask::SetLayerNames(std::vector<std::string> names) {
  names.resize(32);
  Names() = std::move(names);
}

const std::vector<std::string>& LayerMask::LayerNames() { return Names(); }

}  // namespace engine
