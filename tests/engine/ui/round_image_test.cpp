#include "engine/ui/round_image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "engine/ui/text_outline.h"
#include "engine/ui/ui_mesh.h"
#include "tests/param_name.h"
#include "ui_test_util.h"

namespace {

using engine::RoundImage;
using engine::UiMeshBuilder;
using engine::Vec2;

constexpr float kPi = 3.14159265f;

struct RingCase {
  const char* name;
  float inner, outer, amount;
};

class RoundRing : public testing::TestWithParam<RingCase> {};

// A disc, a ring, and part sweeps cover the area of the circle they stand for
// (within what 256 corners lose), and never leave the circle.
TEST_P(RoundRing, CoversTheCircleShareAndStaysInside) {
  const RingCase& c = GetParam();
  UiMeshBuilder mesh;
  const Vec2 centre{100, 50};
  RoundImage::BuildRing(mesh, centre, {c.outer, c.outer}, c.inner, c.outer, 256, c.amount,
                        0xffffffffu);
  const float want = c.amount * kPi * (c.outer * c.outer - c.inner * c.inner);
  EXPECT_NEAR(engine::TriangleArea(mesh, 0, mesh.indexCount()), want, want * 0.01f + 1e-3f);
  for (const auto& v : mesh.vertices()) {
    const float r = glm::length(v.position - centre);
    EXPECT_LE(r, c.outer + 1e-3f);
    EXPECT_GE(r + 1e-3f, c.inner);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundRing,
                         testing::Values(RingCase{"Disc", 0, 40, 1}, RingCase{"Ring", 30, 40, 1},
                                         RingCase{"HalfRing", 30, 40, 0.5f},
                                         RingCase{"QuarterDisc", 0, 40, 0.25f},
                                         RingCase{"Empty", 0, 40, 0},
                                         RingCase{"NoWidth", 40, 40, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RoundImageSweep, StartsAtTheTopAndTurnsClockwise) {
  UiMeshBuilder mesh;
  // A quarter from the top, clockwise on a y-up canvas, lies right of the
  // centre and above it: the upper-right quadrant.
  RoundImage::BuildRing(mesh, {0, 0}, {10, 10}, 0, 10, 64, 0.25f, 0xffffffffu);
  ASSERT_FALSE(mesh.vertices().empty());
  for (const auto& v : mesh.vertices()) {
    EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
  }
}

TEST(RoundImageSweep, FitsANonSquareRectangleAsAnEllipse) {
  UiMeshBuilder mesh;
  RoundImage::BuildRing(mesh, {0, 0}, {20, 10}, 0, 20, 256, 1, 0xffffffffu);
  EXPECT_NEAR(engine::TriangleArea(mesh, 0, mesh.indexCount()), kPi * 20 * 10, 2.0f);
}

// The element: the outline is its own ring round the body, in its own colour,
// and the two together fill the element's circle.
TEST(RoundImageElement, OutlineRingsTheBodyInItsColour) {
  engine::Runtime rt;
  auto* canvas = ui_test::MakeCanvas();
  auto* rt2 = ui_test::MakeRect("Stick", canvas->transform(), {0, 0, 100, 100});
  auto* img = rt2->gameObject()->AddComponent<RoundImage>();
  img->color = {1, 1, 1, 1};
  img->outlineColor = {0, 0, 0, 1};
  img->outlineWidth = 10;
  img->segments = 256;
  UiMeshBuilder mesh;
  engine::RectPlacement place;
  place.rect = {0, 0, 100, 100};
  place.localSize = {100, 100};
  img->Populate(mesh, place);
  float body = 0, edge = 0;
  const auto& idx = mesh.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const float a = engine::TriangleArea(mesh, static_cast<uint32_t>(i), 3);
    (mesh.vertices()[idx[i]].color == engine::PackColor(img->outlineColor) ? edge : body) += a;
  }
  EXPECT_NEAR(body, kPi * 40 * 40, 20.0f);
  EXPECT_NEAR(edge, kPi * (50 * 50 - 40 * 40), 20.0f);
}

// The outline draws the text's glyphs again round the originals, fading with
// the label, and nothing once the text is switched off.
TEST(TextOutlineElement, DrawsEightCopiesOfTheGlyphsThatFadeWithTheText) {
  engine::Runtime rt;
  auto font = ui_test::TestFont();
  ASSERT_TRUE(font);
  auto* canvas = ui_test::MakeCanvas();
  auto* r = ui_test::MakeRect("Label", canvas->transform(), {0, 0, 400, 100});
  auto* outline = r->gameObject()->AddComponent<engine::TextOutline>();
  auto* text = r->gameObject()->AddComponent<engine::Text>();
  text->font = font;
  text->text = "+10";
  text->fontSize = 40;
  text->color = {1, 1, 1, 0.5f};
  engine::RectPlacement place;
  place.rect = {0, 0, 400, 100};
  place.localSize = {400, 100};
  UiMeshBuilder glyphs, edge;
  text->Populate(glyphs, place);
  outline->Populate(edge, place);
  ASSERT_FALSE(glyphs.vertices().empty());
  EXPECT_EQ(edge.vertices().size(), glyphs.vertices().size() * 8);
  engine::Color want = outline->color;
  want.a *= 0.5f;
  EXPECT_EQ(edge.vertices()[0].color, engine::PackColor(want));
  text->SetEnabled(false);
  UiMeshBuilder none;
  outline->Populate(none, place);
  EXPECT_TRUE(none.vertices().empty());
}

}  // namespace
