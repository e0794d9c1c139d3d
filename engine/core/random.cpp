/*
 * Draws every number from one shared generator, so each value depends on the seed and on how many
 * draws came before it. Floats pass through Unit, and the sphere and circle samplers scale those
 * floats. InitState restarts the sequence for all callers at once.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/statics.h"

namespace engine {
namespace {

// xoshiro256** with a splitmix64 seeder: small, fast, identical everywhere.
struct Xoshiro {
  uint64_t s[4];
  static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void Seed(uint64_t seed) {
    // SplitMix advances the seed through its reference, so the four words differ even for seed 0.
    // An all-zero state would yield zeros forever.
    for (auto& v : s) v = SplitMix(seed);
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Xoshiro g_rng = [] {
  Xoshiro x;
  x.Seed(0);
  return x;
}();

TURF_STATIC_RESET({ g_rng.Seed(0); });

// 24 random bits mapped onto [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(g_rng.Next() >> 40) / static_cast<float>((1u << 24) - 1); }

}  // namespace

void Random::InitState(uint64_t seed) { g_rng.Seed(seed); }

uint64_t Random::NextBits() { return g_rng.Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening before the subtraction prevents overflow: Range(-2, 3) gives span 5, and a remainder
  // of 4 returns 2, the highest possible result.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(g_rng.Next() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Unit();
}

float Random::value() { return Unit(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float len = glm::length(p);
    // Points very near the centre are redrawn, since dividing by a zero or tiny length would give
    // no usable direction.
    if (len > 1e-3f) return p / len;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::onUnitCircle() {
  float a = Range(0.0f, 2.0f * math::kPi);
  return {std::cos(a), std::sin(a)};
}

}  // namespace engine
