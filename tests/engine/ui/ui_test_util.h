#pragma once
// Small UI trees for the UI tests: a screen canvas scaled like the game's
// (1080x1920 reference on the 540x960 default screen, so one canvas unit is
// half a pixel), and elements placed by their lower-left corner.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

inline engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  auto* g = engine::GameObject::Create(name);
  g->AddComponent<engine::RectTransform>();
  auto* c = g->AddComponent<engine::Canvas>();
  c->sortingOrder = sortingOrder;
  g->AddComponent<engine::CanvasScaler>();
  return c;
}

// An element anchored at the parent's lower-left corner with its pivot there too.
inline engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent,
                                       engine::Rect r) {
  auto* g = engine::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vec2{0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return rt;
}

inline engine::Image* MakeImage(const std::string& name, engine::Transform* parent,
                                engine::Rect r) {
  return MakeRect(name, parent, r)->gameObject()->AddComponent<engine::Image>();
}

// Canvas units of the test canvas to screen pixels.
inline engine::Vec2 Px(float x, float y) { return engine::Vec2{x, y} * 0.5f; }

// Drives the primary pointer through engine::Input, one frame per call, in
// canvas units of the test canvas.
struct PointerDriver {
  engine::Runtime& rt;
  void Press(float x, float y) {
    engine::Input::SetPointer(Px(x, y), true);
    rt.Step();
  }
  void MoveTo(float x, float y) {
    engine::Input::SetPointerPosition(Px(x, y));
    rt.Step();
  }
  void Release() {
    const engine::Vec3 m = engine::Input::mousePosition();
    engine::Input::SetPointer({m.x, m.y}, false);
    rt.Step();
  }
};

inline std::shared_ptr<engine::Font> TestFont() {
  static std::shared_ptr<engine::Font> font = [] {
    std::string error;
    return engine::Font::Load(std::string(TURF_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf", error);
  }();
  return font;
}

}  // namespace ui_test
