/*
 * Checks the pointer helpers that ask which UI elements lie under the pointer and where it is
 * relative to the screen. UiScene builds a canvas whose units equal pixels, places images on it
 * and moves the pointer, and the tests then compare the helpers' answers with the known
 * rectangles. Pointer and screen size are set through static calls, so the tests put them back for
 * whatever runs next.
 */
#include "framework/utils/ui_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/utils/live_pointer.h"

using engine::GameObject;
using engine::Vec2;
using Template::Scripts::Extensions::UiHelper;
namespace ext = Template::Scripts::Extensions;

namespace {

// A screen canvas at one canvas unit per pixel, and images placed in pixels
// by their lower-left corner.
struct UiScene {
  // Declared before the canvas, so a runtime exists when the canvas object is created.
  engine::Runtime rt;
  GameObject* canvas = GameObject::Create("Canvas");
  UiScene() {
    engine::Input::Reset();
    engine::Screen::SetSize(540, 960);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  }
  // Input is static and outlives the scene, so the pointer is cleared again for the next test.
  ~UiScene() { engine::Input::Reset(); }
  engine::Image* Image(const char* name, float x, float y, float w, float h) {
    GameObject* g = GameObject::Create(name, canvas->transform());
    auto* rect = g->AddComponent<engine::RectTransform>();
    // With anchors and pivot all at the lower-left corner, anchoredPosition is that corner's pixel
    // position and sizeDelta is the full size.
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2{0, 0};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {w, h};
    return g->AddComponent<engine::Image>();
  }
  // Sets the position before beginning the input frame, so that the new frame starts with the
  // pointer already there.
  void PointAt(Vec2 p) {
    engine::Input::SetPointerPosition(p);
    engine::Input::BeginFrame();
  }
};

TEST(UiHelper, IsOnUiOnlyOverElementsThatTakeHits) {
  UiScene ui;
  ui.Image("button", 0, 0, 100, 100);
  engine::Image* label = ui.Image("label", 200, 0, 100, 100);
  // The label covers x 200 to 300, and the pointer at x 250 is inside it; only this flag makes the
  // answer false.
  label->raycastTarget = false;
  struct Case {
    const char* name;
    Vec2 pointer;
    bool onUi;
  };
  const Case cases[] = {
      {"over the button", {50, 50}, true},
      {"beside it", {150, 50}, false},
      {"over a label that lets taps through", {250, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.PointAt(c.pointer);
    EXPECT_EQ(UiHelper::IsOnUi(), c.onUi);
  }
}

TEST(UiHelper, RaycastMouseListsTopmostFirstAndGoesStaleSafely) {
  UiScene ui;
  engine::Image* back = ui.Image("back", 0, 0, 200, 200);
  engine::Image* front = ui.Image("front", 50, 50, 100, 100);
  // (100, 100) lies inside both images: back spans 0 to 200 and front 50 to 150. The later
  // sibling, front, is drawn on top and must come first.
  ui.PointAt({100, 100});
  const std::vector<ext::UiRaycastResult>& hits = UiHelper::RaycastMouse();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.get(), front->gameObject());
  EXPECT_EQ(hits[1].graphic.get(), back);
  EXPECT_TRUE(hits[0].isValid());

  // The shared list outlives the elements it names.
  engine::Destroy(front->gameObject());
  ui.rt.Step();
  EXPECT_FALSE(hits[0].isValid());
  EXPECT_TRUE(hits[1].isValid());

  // Outside both images, so the refilled list is empty. The hits reference must not be indexed
  // after this call.
  ui.PointAt({300, 300});
  EXPECT_TRUE(UiHelper::RaycastMouse().empty());
  EXPECT_FALSE(UiHelper::IsOnUi());
}

// Position is the pointer divided by the screen size: 250/1000 and 100/500. The drag direction is
// the sign on each axis of pointer minus start, so (250, 100) against (250, 300) gives (0, -1).
TEST(UiHelper, LivePointerOverTheScreenSize) {
  UiScene ui;
  engine::Screen::SetSize(1000, 500);
  ui.PointAt({250, 100});
  EXPECT_EQ(ext::GetMousePos(), Vec2(0.25f, 0.2f));
  EXPECT_EQ(ext::GetDragDirection({250, 300}), Vec2(0, -1));
  EXPECT_EQ(ext::GetDragDirection({10, 10}), Vec2(1, 1));
  // The screen size is static, so the default is restored for later tests.
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace
