#pragma once
// Pure vector helpers, screen-pointer helpers and the random tint.
//
// World vectors are glm::vec3 in the engine's frame: left-handed, +Y up,
// +Z forward. Screen positions are glm::vec2 in pixels.
#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <numbers>
#include <span>

namespace Template::Scripts::Extensions {

class VectorExtensions {
 public:
  // The element with the smallest squared distance; the first of equal
  // minima wins, an empty span gives the zero vector.
  static glm::vec3 GetClosest(glm::vec3 position, std::span<const glm::vec3> others);
  static glm::vec3 GetMidPoint(glm::vec3 a, glm::vec3 b);
  static float GetDistanceTo(glm::vec3 from, glm::vec3 to);
  // Unit vector from `from` toward `to`; the zero vector when they (nearly)
  // coincide, as a normalised tiny vector would be noise.
  static glm::vec3 GetDirectionTo(glm::vec3 from, glm::vec3 to);

  static glm::vec2 ToVector2(glm::vec3 v) { return {v.x, v.y}; }
  static glm::vec3 ToVector3(glm::vec2 v) { return {v.x, v.y, 0.0f}; }

  static glm::vec3 SetX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
  static glm::vec3 SetY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
  static glm::vec3 SetZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
  static glm::vec3 AddX(glm::vec3 v, float x) { return {v.x + x, v.y, v.z}; }
  static glm::vec3 AddY(glm::vec3 v, float y) { return {v.x, v.y + y, v.z}; }
  static glm::vec3 AddZ(glm::vec3 v, float z) { return {v.x, v.y, v.z + z}; }
};

class InputNormalized {
 public:
  // Pointer position over the screen size, (0,0) to (1,1). A zero-sized
  // screen (minimised window) gives the zero vector.
  static glm::vec2 GetMousePos(glm::vec2 pointer, glm::vec2 screenSize);
  // Per axis -1, 0 or +1 by the sign of pointer - clickPoint.
  static glm::vec2 GetDragDirection(glm::vec2 pointer, glm::vec2 clickPoint);
};

class ColorExtensionMethods {
 public:
  // A random tint: a random point on the unit sphere, each of x, y, z times 3
  // clamped to [minClamp, 1] as red, green, blue; alpha 1. The colour passed
  // in is not used; the signature matches the other colour helpers.
  template <typename Rng>
  static glm::vec4 MakeRandomColor(glm::vec4 /*color*/, float minClamp, Rng& rng) {
    auto unit = [&rng] {
      return static_cast<double>(rng() - Rng::min()) / static_cast<double>(Rng::max() - Rng::min());
    };
    double z = unit() * 2.0 - 1.0;
    double phi = unit() * 2.0 * std::numbers::pi;
    double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    glm::vec3 p(static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)),
                static_cast<float>(z));
    auto channel = [minClamp](float c) {
      c *= 3.0f;
      if (c < minClamp) c = minClamp;
      return c > 1.0f ? 1.0f : c;
    };
    return {channel(p.x), channel(p.y), channel(p.z), 1.0f};
  }
};

}  // namespace Template::Scripts::Extensions
