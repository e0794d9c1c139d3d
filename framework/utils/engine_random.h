#pragma once
// The list and colour helpers' random draws on the engine's one random
// stream, so a headless run with a given seed picks the same items and tints.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "framework/utils/list_extensions.h"

namespace Template::Scripts::Extensions {

// engine::Random as a standard bit generator. It holds no state of its own:
// every copy draws from the same engine stream.
struct EngineRandom {
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<uint64_t>::max(); }
  result_type operator()() const { return engine::Random::NextBits(); }
};

// An element at a uniformly random index; an empty list gives T{}.
template <typename T>
T GetRandomItem(const std::vector<T>& list) {
  EngineRandom rng;
  return ListExtensions::GetRandomItem(list, rng);
}

// Removes and returns such an element; an empty list gives T{}.
template <typename T>
T RemoveRandomItem(std::vector<T>& list) {
  EngineRandom rng;
  return ListExtensions::RemoveRandomItem(list, rng);
}

// A random opaque tint, each channel clamped to [minClamp, 1]; the colour
// passed in is not used.
engine::Color MakeRandomColor(const engine::Color& color, float minClamp);

}  // namespace Template::Scripts::Extensions
