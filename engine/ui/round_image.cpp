#include "engine/ui/round_image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/field_codec.h"

namespace engine {

void RoundImage::BuildRing(UiMeshBuilder& mesh, Vec2 center, Vec2 half, float inner, float outer,
                           int segments, float amount, uint32_t color) {
  amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
  if (!(outer > 0) || !(half.x > 0) || !(half.y > 0) || amount <= 0) return;
  inner = std::clamp(std::isfinite(inner) ? inner : 0.0f, 0.0f, outer);
  if (outer - inner <= 0) return;
  const int n = std::clamp(segments, 3, 256);
  const int steps = std::max(1, static_cast<int>(std::ceil(static_cast<float>(n) * amount)));
  const float sweep = amount * 2 * math::kPi;
  // Radii are given on the scale of the larger half size; the other axis
  // follows the rectangle's proportion.
  const float unit = std::max(half.x, half.y);
  const Vec2 k = half / unit;
  const Rect bounds{center.x - half.x, center.y - half.y, half.x * 2, half.y * 2};
  const Rect uv{0, 0, 1, 1};
  auto at = [&](float radius, int i) {
    const float a = math::kPi * 0.5f - sweep * static_cast<float>(i) / static_cast<float>(steps);
    return center + Vec2{std::cos(a) * radius * k.x, std::sin(a) * radius * k.y};
  };
  for (int i = 0; i < steps; ++i) {
    if (inner <= 0) {
      const std::array<Vec2, 2> edge = {at(outer, i), at(outer, i + 1)};
      mesh.AddFan(center, edge, bounds, uv, color);
    } else {
      // One convex quad per step, as a fan from its inner corner.
      const std::array<Vec2, 3> rest = {at(outer, i), at(outer, i + 1), at(inner, i + 1)};
      mesh.AddFan(at(inner, i), rest, bounds, uv, color);
    }
  }
}

void RoundImage::Populate(UiMeshBuilder& mesh, const RectPlacement& placement) {
  const Rect& r = placement.rect;
  const Vec2 half{r.width * 0.5f, r.height * 0.5f};
  const float radius = std::max(half.x, half.y);
  if (!(radius > 0)) return;
  // Widths are in the element's own units; the canvas may scale them.
  const float scale = std::min(placement.scale.x, placement.scale.y);
  const float outline = std::clamp(outlineWidth * scale, 0.0f, radius);
  const float body = radius - outline;
  const float inner = thickness > 0 ? std::max(0.0f, body - thickness * scale) : 0.0f;
  mesh.SetTexture(nullptr);
  if (outline > 0) {
    // The outline rings the body's outer edge, and its inner edge too for a ring.
    const uint32_t oc = PackColor(MultiplyColors(outlineColor, tint));
    BuildRing(mesh, r.center(), half, body, radius, segments, fillAmount, oc);
    if (inner > 0)
      BuildRing(mesh, r.center(), half, std::max(0.0f, inner - outline), inner, segments,
                fillAmount, oc);
  }
  BuildRing(mesh, r.center(), half, inner, body, segments, fillAmount, PackColor(DrawColor()));
}

TURF_REGISTER_COMPONENT(RoundImage, "RoundImage", Graphic) {
  t.Field("thickness", &RoundImage::thickness, {0, 100000})        ///< [canvas units] [>=0]
      .Field("outlineWidth", &RoundImage::outlineWidth, {0, 100000})  ///< [canvas units] [>=0]
      .Field("outlineColor", &RoundImage::outlineColor)
      .Field("segments", &RoundImage::segments, {3, 256})  ///< [count] [3..256]
      .Field("fillAmount", &RoundImage::fillAmount, {0, 1});  ///< [0..1]
}

}  // namespace engine
