#pragma once
// The engine's random generator: one seedable stream for the whole game, so a
// headless run with a given --seed is reproducible.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [min, max], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static Vec3 insideUnitSphere();
  static Vec3 onUnitSphere();
  static Vec2 insideUnitCircle();
  static Vec2 onUnitCircle();
  static uint64_t NextBits();
};

}  // namespace engine
