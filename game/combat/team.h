#pragma once
// Sides: 0 the player, 1-3 the rival bases, 4 the neutral guards of conquest
// zones. Arrays indexed by side use these numbers. Sides are told apart by
// physics layers; a killed unit moves to "Default".
#include <array>
#include <string_view>

namespace team {

inline constexpr int kPlayer = 0;
inline constexpr int kFirstRival = 1;
inline constexpr int kLastRival = 3;
inline constexpr int kNeutralGuards = 4;
inline constexpr int kSideCount = 5;

inline constexpr std::array<std::string_view, 4> kSideLayerNames = {"Player", "EnemyLayer",
                                                                    "EnemyLayer 2", "EnemyLayer 3"};

inline constexpr bool IsRival(int side) { return side >= kFirstRival && side <= kLastRival; }

// The layer name of side 0..3; empty for the neutral guards or any other value.
inline constexpr std::string_view SideLayerName(int side) {
  return side >= 0 && side <= kLastRival ? kSideLayerNames[static_cast<size_t>(side)]
                                         : std::string_view{};
}

// The layer number of side 0..3 from the layer table; -1 when unknown.
int SideLayer(int side);
// The side whose layer is `layer`; -1 when it is no side's layer.
int SideOfLayer(int layer);

}  // namespace team
