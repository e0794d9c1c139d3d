/*
 * Checks the arithmetic that turns anchors, pivots, offsets and sizes into rectangles, and a
 * screen size into a canvas scale. Tables of hand-worked numbers cover a child in a given parent
 * and the scaler by itself. The fixture tests then build real canvases and read the rectangles
 * back after nesting, scaling, reparenting or resizing, with no frame stepped in between. They
 * count on a 540 x 960 screen, so the fixture puts that size back after each test.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "tests/param_name.h"
#include "ui_test_util.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// The numbers follow one rule for each axis. The size is the anchor span times the parent's size,
// plus sizeDelta. The pivot lies at the anchors' point, taken at the pivot's share between them,
// plus anchoredPosition, and the rect starts pivot * size before it.
struct RectCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect want;  // in a 200 x 100 parent whose lower-left corner is at (10, 20)
};

class RectMaths : public testing::TestWithParam<RectCase> {};

TEST_P(RectMaths, PlacesTheChildInItsParent) {
  const RectCase& c = GetParam();
  // A placement made by hand, with no object behind it. Its localSize equals the size of the rect,
  // as for a parent that is not scaled.
  engine::RectPlacement parent;
  parent.rect = Rect{10, 20, 200, 100};
  parent.localSize = {200, 100};
  engine::Runtime rt;
  auto* g = engine::GameObject::Create("child");
  auto* child = g->AddComponent<RectTransform>();
  child->anchorMin = c.anchorMin;
  child->anchorMax = c.anchorMax;
  child->pivot = c.pivot;
  child->anchoredPosition = c.anchoredPosition;
  child->sizeDelta = c.sizeDelta;
  // The child was never attached to a parent; PlaceChild works from the placement passed in.
  ExpectRect(RectTransform::PlaceChild(parent, *child, Vec2{1, 1}).rect, c.want);
}

// The parent's middle is (110, 70). Centred, half of 40 x 20 is taken off, which gives (90, 60).
// With margins, the width is 200 - 20 = 180 and the left edge 110 - 90 = 20. With the pivot at (1,
// 0), the rect's lower-right corner sits on the middle, so it starts at 110 - 40 = 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectMaths,
    testing::Values(
        RectCase{"centred",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0, 0},
                 {40, 20},
                 {90, 60, 40, 20}},
        RectCase{"offset from the centre",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {15, -5},
                 {40, 20},
                 {105, 55, 40, 20}},
        RectCase{"lower-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 20}, {15, 25, 40, 20}},
        RectCase{
            "upper-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}, {170, 100, 40, 20}},
        RectCase{"stretched with margins",
                 {0, 0},
                 {1, 1},
                 {0.5f, 0.5f},
                 {0, 0},
                 {-20, -10},
                 {20, 25, 180, 90}},
        RectCase{"stretched across, fixed height at the top",
                 {0, 1},
                 {1, 1},
                 {0.5f, 1},
                 {0, 0},
                 {0, 30},
                 {10, 90, 200, 30}},
        RectCase{"pivot off the middle shifts the rect",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {1, 0},
                 {0, 0},
                 {40, 20},
                 {70, 70, 40, 20}}),
    [](const auto& p) { return turf_test::ParamName(p.param.what); });

class RectInCanvas : public testing::Test {
 protected:
  // The screen size is static and outlives the test, and one test here changes it.
  void TearDown() override { engine::Screen::SetSize(540, 960); }
  engine::Runtime rt;
};

TEST_F(RectInCanvas, ScreenCanvasCoversTheScreenInReferenceUnits) {
  auto* canvas = ui_test::MakeCanvas();
  // 540x960 against 1080x1920: half a pixel per unit, the reference size in units.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  ExpectRect(canvas->GetComponent<RectTransform>()->CanvasRect(), Rect{0, 0, 1080, 1920});
  auto* bar = ui_test::MakeRect("bar", canvas->transform(), Rect{100, 200, 300, 40});
  // CanvasRect is measured from the canvas's lower-left corner, rect() from the object's own
  // pivot.
  ExpectRect(bar->CanvasRect(), Rect{100, 200, 300, 40});
  ExpectRect(bar->rect(), Rect{0, 0, 300, 40});  // pivot at the lower-left corner
}

TEST_F(RectInCanvas, NestedScaleAppliesAboutThePivotAndReachesChildren) {
  auto* canvas = ui_test::MakeCanvas();
  auto* panel = ui_test::MakeRect("panel", canvas->transform(), Rect{100, 100, 200, 200});
  panel->pivot = {0.5f, 0.5f};
  // Without this the new pivot would shift the panel by half its size, as the position places the
  // pivot and not the corner.
  panel->anchoredPosition = {200, 200};  // centre stays at (200, 200)
  panel->transform()->SetLocalScale({2, 2, 1});
  auto* icon = ui_test::MakeRect("icon", panel->transform(), Rect{10, 10, 20, 20});
  // Twice 200 about (200, 200) reaches from 0 to 400.
  ExpectRect(panel->CanvasRect(), Rect{0, 0, 400, 400});
  // The parent's scale doubles the offset as well as the size: 0 + 10 * 2 = 20, and 20 * 2 = 40
  // wide.
  ExpectRect(icon->CanvasRect(), Rect{20, 20, 40, 40});
  EXPECT_FLOAT_EQ(icon->rect().width, 20);  // own units stay unscaled
}

TEST_F(RectInCanvas, MovedUnderAnotherParentLaysOutThereAtOnce) {
  auto* canvas = ui_test::MakeCanvas();
  auto* left = ui_test::MakeRect("left", canvas->transform(), Rect{0, 0, 100, 100});
  auto* right = ui_test::MakeRect("right", canvas->transform(), Rect{500, 0, 100, 100});
  auto* knob = ui_test::MakeRect("knob", left->transform(), Rect{10, 10, 5, 5});
  EXPECT_FLOAT_EQ(knob->CanvasRect().x, 10);
  // The false keeps the local values instead of the place on screen, so the knob stays 10 from its
  // new parent's left edge: 500 + 10.
  knob->transform()->SetParent(right->transform(), false);
  EXPECT_FLOAT_EQ(knob->CanvasRect().x, 510);
}

TEST_F(RectInCanvas, SizeWithCurrentAnchorsKeepsStretchedAnchors) {
  auto* canvas = ui_test::MakeCanvas();
  auto* bar = ui_test::MakeRect("bar", canvas->transform(), Rect{0, 0, 0, 40});
  bar->anchorMax = {0.5f, 0};  // stretched over half the canvas width (540 units)
  EXPECT_FLOAT_EQ(bar->rect().width, 540);
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 270);
  EXPECT_FLOAT_EQ(bar->rect().width, 270);
  // The anchors already give 540, so the wanted 270 needs a delta of 270 - 540. Changing the
  // anchors instead would stop the bar from following its parent's width.
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, -270);
  EXPECT_FLOAT_EQ(bar->rect().height, 40);
}

TEST_F(RectInCanvas, WorldCanvasUsesItsOwnSizeAndPivot) {
  auto* canvas = ui_test::MakeCanvas();
  canvas->renderMode = engine::CanvasRenderMode::WorldSpace;
  auto* rect = canvas->GetComponent<RectTransform>();
  rect->sizeDelta = {200, 50};
  rect->pivot = {0.5f, 0};
  // The pivot is the origin here: half of 200 lies to its left and nothing below it. The screen
  // has no part in the size.
  ExpectRect(rect->CanvasRect(), Rect{-100, 0, 200, 50});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

struct ScalerCase {
  Vec2 screen;
  // 0 follows the width ratio, 1 the height ratio; values between blend the two.
  float match;
  float want;
};

class ScalerMaths : public testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerMaths, BlendsWidthAndHeightRatiosInLogSpace) {
  engine::CanvasScaler scaler;  // 1080 x 1920 reference
  scaler.matchWidthOrHeight = GetParam().match;
  // Blending logs multiplies powers of the two ratios. At 0.5 that is the root of their product:
  // for 2160 x 960 sqrt(2 * 0.5) = 1, where a plain mean would give 1.25, and for 1080 x 3840
  // sqrt(1 * 2) = 1.414.
  EXPECT_NEAR(scaler.ScaleFactorFor(GetParam().screen), GetParam().want, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScalerMaths,
                         testing::Values(ScalerCase{{1080, 1920}, 0, 1},
                                         ScalerCase{{540, 960}, 0, 0.5f},
                                         ScalerCase{{540, 960}, 1, 0.5f},
                                         ScalerCase{{2160, 1920}, 0, 2},    // wide: width rules
                                         ScalerCase{{2160, 1920}, 1, 1},    // height rules
                                         ScalerCase{{2160, 960}, 0.5f, 1},  // 2x and 0.5x cancel
                                         ScalerCase{{1080, 3840}, 0.5f, 1.41421356f},
                                         ScalerCase{{0, 0}, 0.5f, 1},       // no screen: unscaled
                                         ScalerCase{{1080, 1920}, 7, 1}),  // match clamped
                         [](const auto& p) {
                           const ScalerCase& c = p.param;
                           // Match is part of the name because some screen sizes come up twice,
                           // and googletest wants each name in a suite to be unique.
                           return "Screen" + turf_test::NumberName(c.screen.x) + "x" +
                                  turf_test::NumberName(c.screen.y) + "Match" +
                                  turf_test::NumberName(c.match);
                         });

TEST(ScalerMode, ConstantPixelSizeUsesItsFactor) {
  engine::CanvasScaler scaler;
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 3;
  // The screen passed in plays no part in this mode.
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({100, 100}), 3);
  scaler.scaleFactor = 0;  // nonsense in a file: no scaling rather than a division by zero
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({100, 100}), 1);
}

TEST_F(RectInCanvas, ScreenResizeChangesTheCanvasScale) {
  auto* canvas = ui_test::MakeCanvas();
  // Resized after the canvas was made, so a scale worked out once at creation would still read
  // 0.5.
  engine::Screen::SetSize(1080, 1920);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  // Twice the pixels at twice the scale leave the size in units as it was.
  ExpectRect(canvas->GetComponent<RectTransform>()->CanvasRect(), Rect{0, 0, 1080, 1920});
}

}  // namespace
