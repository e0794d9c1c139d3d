/*
 * Stateless vector arithmetic for world points and screen pointers, with a zero vector as the
 * answer where no proper result exists.
 */
#include "framework/utils/vector_extensions.h"

#include <glm/geometric.hpp>

namespace Template::Scripts::Extensions {

glm::vec3 VectorExtensions::GetClosest(glm::vec3 position, std::span<const glm::vec3> others) {
  glm::vec3 best(0.0f);
  float bestSq = 0.0f;
  bool found = false;
  for (const glm::vec3& o : others) {
    glm::vec3 d = o - position;
    float sq = glm::dot(d, d);
    // The flag lets the first element in whatever its distance; bestSq starts at 0 and no square
    // could beat that.
    if (!found || sq < bestSq) {
      best = o;
      bestSq = sq;
      found = true;
    }
  }
  return best;
}

glm::vec3 VectorExtensions::GetMidPoint(glm::vec3 a, glm::vec3 b) { return (a + b) * 0.5f; }

float VectorExtensions::GetDistanceTo(glm::vec3 from, glm::vec3 to) {
  return glm::length(to - from);
}

glm::vec3 VectorExtensions::GetDirectionTo(glm::vec3 from, glm::vec3 to) {
  glm::vec3 d = to - from;
  float len = glm::length(d);
  // Written as a negated test so that a NaN length also ends here.
  if (!(len > 1e-5f)) return glm::vec3(0.0f);
  return d / len;
}

glm::vec2 InputNormalized::GetMousePos(glm::vec2 pointer, glm::vec2 screenSize) {
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return glm::vec2(0.0f);
  return pointer / screenSize;
}

glm::vec2 InputNormalized::GetDragDirection(glm::vec2 pointer, glm::vec2 clickPoint) {
  auto sign = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
  glm::vec2 d = pointer - clickPoint;
  // Pointer (10, 5) against click point (4, 5) gives (1, 0).
  return {sign(d.x), sign(d.y)};
}

}  // namespace Template::Scripts::Extensions
