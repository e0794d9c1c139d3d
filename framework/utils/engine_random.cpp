/*
 * Tints through the shared colour helper, which works on glm::vec4, so the engine's colour is
 * converted on the way in and out.
 */
#include "framework/utils/engine_random.h"

#include "framework/utils/vector_extensions.h"

namespace Template::Scripts::Extensions {

engine::Color MakeRandomColor(const engine::Color& color, float minClamp) {
  EngineRandom rng;
  glm::vec4 c = ColorExtensionMethods::MakeRandomColor(
      glm::vec4(color.r, color.g, color.b, color.a), minClamp, rng);
  return {c.r, c.g, c.b, c.a};
}

}  // namespace Template::Scripts::Extensions
