#pragma once
// The places in the build list (assets/build.json) that the flow and the game
// rely on: the boot scene first, then the hub with the campaign map, then the
// levels, one per map state, and the city of houses last (flagged "city" in
// the list, so a build without it simply has none).
#include "engine/core/runtime.h"

inline constexpr int kBootBuildIndex = 0;
inline constexpr int kHubBuildIndex = 1;
inline constexpr int kFirstLevelBuildIndex = 2;

// The city's build index, or -1 when the build has none.
inline int CityBuildIndexOf(const engine::Runtime* rt) {
  if (!rt) return -1;
  const auto& list = rt->buildList();
  for (size_t i = kFirstLevelBuildIndex; i < list.size(); ++i)
    if (list[i].city) return static_cast<int>(i);
  return -1;
}

// Whether a build index is one of the levels (never the boot, hub or city).
inline bool IsLevelBuildIndex(const engine::Runtime* rt, int index) {
  if (!rt || index < kFirstLevelBuildIndex || index >= static_cast<int>(rt->buildList().size()))
    return false;
  return !rt->buildList()[static_cast<size_t>(index)].city;
}
