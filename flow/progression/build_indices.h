#pragma once
// The places in the build list (assets/build.json) that the flow and the game
// rely on: the boot scene first, then the hub with the campaign map, then the
// levels, one per map state.
inline constexpr int kBootBuildIndex = 0;
inline constexpr int kHubBuildIndex = 1;
inline constexpr int kFirstLevelBuildIndex = 2;
