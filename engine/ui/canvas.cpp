/*
 * Works out the scale and rectangle of each canvas and keeps a per-scene registry of the enabled
 * ones. A CanvasScaler on the same object supplies the scale, and RootPlacement divides the screen
 * size by it to get canvas units. Canvases enter and leave the registry in OnEnable and OnDisable,
 * and SortedRoots hands out the roots in drawing order.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"

TURF_ENUM_NAMES(engine::CanvasRenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
TURF_ENUM_NAMES(engine::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");

namespace engine {

Vec2 Canvas::ScreenSize() {
  return Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Camera* Canvas::ViewCamera() const {
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

bool Canvas::isRootCanvas() const {
  const Transform* p = transform()->parent();
  // The search starts at the parent, so that the canvas does not find itself.
  return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

float Canvas::scaleFactor() const {
  if (renderMode == CanvasRenderMode::WorldSpace) return 1;
  if (const auto* scaler = GetComponent<CanvasScaler>())
    return scaler->ScaleFactorFor(ScreenSize());
  return 1;
}

RectPlacement Canvas::RootPlacement() const {
  RectPlacement p;
  if (renderMode == CanvasRenderMode::WorldSpace) {
    Vec2 size{100, 100}, pivot{0.5f, 0.5f};
    if (const auto* rt = GetComponent<RectTransform>()) size = rt->sizeDelta, pivot = rt->pivot;
    // The pivot lies at the local origin: size 200x50 with pivot (0.5, 0) gives a rectangle from
    // (-100, 0) to (100, 50).
    p.rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    p.localSize = size;
    return p;
  }
  const Vec2 size = ScreenSize() / scaleFactor();
  p.rect = Rect{0, 0, size.x, size.y};
  p.localSize = size;
  return p;
}

void Canvas::OnEnable() {
  if (GameObject* g = gameObject(); g && g->scene()) g->scene()->System<CanvasRegistry>().Add(this);
}

void Canvas::OnDisable() {
  if (GameObject* g = gameObject(); g && g->scene())
    if (auto* reg = g->scene()->FindSystem<CanvasRegistry>()) reg->Remove(this);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Guards the divisions and logarithms below against zero or negative sizes.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  // For reference 1080x1920, screen 2160x1920 and match 0.5, logW is 1 and logH 0, giving 2^0.5,
  // about 1.41. The result is above zero, which RootPlacement needs to divide by it.
  return std::exp2(logW + (logH - logW) * match);
}

void CanvasRegistry::Add(Canvas* c) {
  // A canvas is listed once; one switched off and on again moves to the back, which changes its
  // place among equal sortingOrder values.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void CanvasRegistry::Remove(Canvas* c) { std::erase(canvases_, c); }

void CanvasRegistry::SortedRoots(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) out.push_back(c);
  // Insertion sort: stable like the order designers see, and unlike
  // std::stable_sort it needs no buffer, so a frame allocates nothing here.
  // A scene has a handful of root canvases.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison keeps ties in order: with 5, 0, 5 the 0 moves to the front and the
    // last 5 stays behind the first.
    for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

TURF_REGISTER_COMPONENT(Canvas, "Canvas", Component) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("worldCamera", &Canvas::worldCamera);
}

TURF_REGISTER_COMPONENT(CanvasScaler, "CanvasScaler", Component) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace engine
