#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/field_codec.h"

TURF_ENUM_NAMES(engine::Image::Type, "Simple", "Filled");
TURF_ENUM_NAMES(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360");

namespace engine {

namespace {

// The point where a ray from the centre of `r` in direction `d` leaves it.
Vec2 EdgePoint(const Rect& r, Vec2 d) {
  const Vec2 c = r.center();
  const Vec2 half{r.width * 0.5f, r.height * 0.5f};
  float t = 1e30f;
  if (std::abs(d.x) > 1e-9f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-9f) t = std::min(t, half.y / std::abs(d.y));
  return c + d * t;
}

void RadialFill(UiMeshBuilder& mesh, const Rect& r, const Rect& uv, int origin, bool clockwise,
                float amount, uint32_t color) {
  // Start directions in y-up canvas space: bottom, right, top, left.
  static constexpr std::array<float, 4> kStartAngle = {-90, 0, 90, 180};
  const float start = kStartAngle[static_cast<size_t>(std::clamp(origin, 0, 3))] * math::kDeg2Rad;
  const float sweep = amount * 2 * math::kPi * (clockwise ? -1.0f : 1.0f);
  const Vec2 c = r.center();
  const Vec2 half{r.width * 0.5f, r.height * 0.5f};

  // Ring: the start point, every rectangle corner the sweep passes, the end
  // point. A corner's direction is measured as the angle of the corner from
  // the centre, so non-square rectangles cut in the right places.
  std::array<Vec2, 8> ring{};
  size_t n = 0;
  ring[n++] = EdgePoint(r, {std::cos(start), std::sin(start)});
  std::array<Vec2, 4> corners = {Vec2{half.x, half.y}, Vec2{-half.x, half.y},
                                 Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}};
  struct Passed {
    float along;
    Vec2 point;
  };
  std::array<Passed, 4> passed{};
  size_t np = 0;
  for (Vec2 k : corners) {
    float a = std::atan2(k.y, k.x) - start;
    // Distance travelled along the sweep's direction to reach this corner.
    float along = clockwise ? -a : a;
    along = std::fmod(along, 2 * math::kPi);
    if (along < 0) along += 2 * math::kPi;
    if (along > 1e-6f && along < std::abs(sweep) - 1e-6f) passed[np++] = {along, c + k};
  }
  std::sort(passed.begin(), passed.begin() + static_cast<long>(np),
            [](const Passed& a, const Passed& b) { return a.along < b.along; });
  for (size_t i = 0; i < np; ++i) ring[n++] = passed[i].point;
  const float end = start + sweep;
  ring[n++] = EdgePoint(r, {std::cos(end), std::sin(end)});
  mesh.AddFan(c, std::span<const Vec2>(ring.data(), n), r, uv, color);
}

}  // namespace

void Image::BuildFill(UiMeshBuilder& mesh, const Rect& r, const Rect& uv, FillMethod method,
                      int origin, bool clockwise, float amount, uint32_t color) {
  amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
  if (amount <= 0) return;
  switch (method) {
    case FillMethod::Horizontal: {
      Rect part = r, puv = uv;
      part.width = r.width * amount;
      puv.width = uv.width * amount;
      if (origin == kOriginRight) {
        part.x = r.x + r.width - part.width;
        puv.x = uv.x + uv.width - puv.width;
      }
      mesh.AddQuad(part, puv, color);
      return;
    }
    case FillMethod::Vertical: {
      Rect part = r, puv = uv;
      part.height = r.height * amount;
      puv.height = uv.height * amount;
      // uv.y is the picture's top edge: a fill from the bottom keeps the lower part.
      if (origin == kOriginTop)
        part.y = r.y + r.height - part.height;
      else
        puv.y = uv.y + uv.height - puv.height;
      mesh.AddQuad(part, puv, color);
      return;
    }
    case FillMethod::Radial360:
      if (amount >= 1) {
        mesh.AddQuad(r, uv, color);
        return;
      }
      RadialFill(mesh, r, uv, origin, clockwise, amount, color);
      return;
  }
}

void Image::Populate(UiMeshBuilder& mesh, const RectPlacement& placement) {
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  mesh.SetTexture(sprite ? &sprite->texture() : nullptr);
  const uint32_t c = PackColor(DrawColor());
  if (type == Type::Filled)
    BuildFill(mesh, placement.rect, uv, fillMethod, fillOrigin, fillClockwise, fillAmount, c);
  else
    mesh.AddQuad(placement.rect, uv, c);
}

TURF_REGISTER_COMPONENT(Graphic, "Graphic", Component) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

TURF_REGISTER_COMPONENT(Image, "Image", Graphic) {
  t.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount);
}

}  // namespace engine
