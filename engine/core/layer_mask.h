#pragma once
// Layers: 32 named layers (assets/layers.json). "Default" is 0 and "Player"
// is 9; game code relies on both numbers. A LayerMask has one bit per layer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
  }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;
  static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  // The table of names; an empty name marks an unused layer.
  static void SetLayerNames(std::vector<std::string> names);
  static const std::vector<std::string>& LayerNames();
};

}  // namespace engine
