/*
 * Checks the triangles that images produce, by building meshes in memory and measuring them. A
 * table of fill cases compares the covered area with a worked share, and single tests then pin
 * down vertex order and texture coordinates. The batching tests look at when the mesh builder
 * starts a new draw command. Positions grow upwards from the lower-left corner while v grows
 * downwards from the picture's top row, so the two run against each other in the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/ui_mesh.h"
#include "tests/param_name.h"

namespace {

using engine::Image;
using engine::Rect;
using engine::UiMeshBuilder;
using engine::Vec2;

// The whole picture, so u and v read directly as shares of it.
const Rect kFull{0, 0, 1, 1};

// Clears the mesh first, or triangles from an earlier call would add to the area. The new ones are
// left in it for the caller to inspect.
float FillArea(const Rect& r, Image::FillMethod method, int origin, bool clockwise, float amount,
               UiMeshBuilder& mesh) {
  mesh.Clear();
  Image::BuildFill(mesh, r, kFull, method, origin, clockwise, amount, 0xffffffffu);
  return engine::TriangleArea(mesh, 0, mesh.indexCount());
}

bool Near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

struct FillCase {
  const char* what;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float areaShare;  // of the rectangle
};

class FillGeometry : public testing::TestWithParam<FillCase> {};

TEST_P(FillGeometry, CoversTheExpectedShareAndStaysInside) {
  const FillCase& c = GetParam();
  // Placed away from the origin so that a fill which forgets the rect's x and y is caught by the
  // bounds below.
  const Rect r{10, 20, 40, 40};
  UiMeshBuilder mesh;
  // The rect has 1600 square units, so a share of 0.25 expects 400.
  EXPECT_NEAR(FillArea(r, c.method, c.origin, c.clockwise, c.amount, mesh),
              c.areaShare * r.width * r.height, 0.05f)
      << c.what;
  // The area alone would accept triangles of the right size in the wrong place.
  for (const auto& v : mesh.vertices()) {
    EXPECT_GE(v.position.x, r.x - 1e-4f);
    EXPECT_LE(v.position.x, r.x + r.width + 1e-4f);
    EXPECT_GE(v.position.y, r.y - 1e-4f);
    EXPECT_LE(v.position.y, r.y + r.height + 1e-4f);
  }
}

// tan(30 deg) / 8: the triangle from the centre to the bottom middle and 30
// degrees on, on a square; a circle's share (1/12) would be wrong.
const float kThirtyDegreesShare = std::tan(30.0f * engine::math::kDeg2Rad) / 8.0f;

// In a unit square the 30 degree triangle is 1/2 high and tan(30 deg) / 2 wide, so its area is
// tan(30 deg) / 8, about 0.072. This holds up to 45 degrees, where the edge meets the corner and
// the share is exactly 1/8. The gap of the 0.9 case is 36 degrees, still one such triangle of
// about 0.091. Amounts outside the range are covered too: 3 counts as 1, and NaN as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillGeometry,
    testing::Values(
        FillCase{"horizontal half", Image::FillMethod::Horizontal, 0, true, 0.5f, 0.5f},
        FillCase{"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, 0.25f},
        FillCase{"vertical", Image::FillMethod::Vertical, 0, true, 0.3f, 0.3f},
        FillCase{"empty", Image::FillMethod::Radial360, 0, true, 0, 0},
        FillCase{"full", Image::FillMethod::Radial360, 0, true, 1, 1},
        FillCase{"over full clamps", Image::FillMethod::Horizontal, 0, true, 3, 1},
        FillCase{"NaN draws nothing", Image::FillMethod::Radial360, 0, true, NAN, 0},
        FillCase{"radial quarter", Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f},
        FillCase{"radial eighth", Image::FillMethod::Radial360, 2, false, 0.125f, 0.125f},
        FillCase{"radial 30 degrees", Image::FillMethod::Radial360, 0, true, 1.0f / 12.0f,
                 kThirtyDegreesShare},
        // The 36 degrees left open end at the left edge's middle.
        FillCase{"radial almost full", Image::FillMethod::Radial360, 3, true, 0.9f,
                 1 - std::tan(36.0f * engine::math::kDeg2Rad) / 8.0f}),
    [](const auto& p) { return turf_test::ParamName(p.param.what); });

TEST(FillGeometryShape, HorizontalFillKeepsTheOriginEdgeAndCutsTheTexture) {
  UiMeshBuilder mesh;
  Image::BuildFill(mesh, Rect{0, 0, 100, 10}, kFull, Image::FillMethod::Horizontal,
                   Image::kOriginRight, true, 0.25f, 0);
  ASSERT_EQ(mesh.vertices().size(), 4u);
  float minX = 1e9f, minU = 1e9f;
  for (const auto& v : mesh.vertices())
    minX = std::min(minX, v.position.x), minU = std::min(minU, v.uv.x);
  // A quarter kept from the right: 100 - 0.25 * 100 = 75, and u is cut at the same share.
  EXPECT_FLOAT_EQ(minX, 75);
  EXPECT_FLOAT_EQ(minU, 0.75f);  // the picture is cut, not squeezed
}

TEST(FillGeometryShape, RadialIsOneFanStartingAtTheOriginSide) {
  UiMeshBuilder mesh;
  // Clockwise from the bottom a quarter ends at the left edge's middle.
  Image::BuildFill(mesh, Rect{0, 0, 2, 2}, kFull, Image::FillMethod::Radial360, Image::k360Bottom,
                   true, 0.25f, 0);
  // The centre comes first and the rim points follow in the order of the sweep. The quarter is 45
  // degrees from the bottom middle to the corner and 45 more to the left middle.
  const auto& v = mesh.vertices();
  ASSERT_EQ(mesh.commands().size(), 1u);
  ASSERT_GE(v.size(), 3u);
  EXPECT_TRUE(Near(v[0].position, {1, 1}));      // the centre
  EXPECT_TRUE(Near(v[1].position, {1, 0}));      // bottom middle
  EXPECT_TRUE(Near(v[2].position, {0, 0}));      // the corner it passes
  EXPECT_TRUE(Near(v.back().position, {0, 1}));  // left middle
  // Counter-clockwise, the same quarter goes right instead.
  mesh.Clear();
  Image::BuildFill(mesh, Rect{0, 0, 2, 2}, kFull, Image::FillMethod::Radial360, Image::k360Bottom,
                   false, 0.25f, 0);
  EXPECT_TRUE(Near(mesh.vertices().back().position, {2, 1}));
}

TEST(FillGeometryShape, RadialOnAWideRectCutsAtTheCornersAngle) {
  UiMeshBuilder mesh;
  // 4 x 2: from the top, clockwise, 45 degrees reaches the top edge at x = 3,
  // not the corner (which sits at about 63 degrees).
  Image::BuildFill(mesh, Rect{0, 0, 4, 2}, kFull, Image::FillMethod::Radial360, Image::k360Top,
                   true, 0.125f, 0);
  // From the centre (2, 1), 45 degrees go as far right as up, meeting the top edge at (3, 2). No
  // corner is passed, so one triangle is enough; u is 3 / 4.
  const auto& v = mesh.vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_TRUE(Near(v.back().position, {3, 2}));
  EXPECT_NEAR(v.back().uv.x, 0.75f, 1e-5f);
  EXPECT_NEAR(v.back().uv.y, 0.0f, 1e-5f);  // the top row of the picture
}

TEST(FillGeometryShape, SimpleImageIsOneQuadWithThePictureUpright) {
  UiMeshBuilder mesh;
  engine::Image img;
  // The placement is filled in by hand, so no canvas or scene is needed.
  engine::RectPlacement p;
  p.rect = Rect{0, 0, 10, 10};
  img.Populate(mesh, p);
  ASSERT_EQ(mesh.vertices().size(), 4u);
  // The lower-left corner shows the picture's bottom row (v = 1).
  EXPECT_TRUE(Near(mesh.vertices()[0].position, {0, 0}));
  EXPECT_FLOAT_EQ(mesh.vertices()[0].uv.y, 1);
}

TEST(UiBatching, TextureChangesSplitCommands) {
  UiMeshBuilder mesh;
  engine::UiTexture a, b;
  mesh.SetTexture(&a);
  mesh.AddQuad(Rect{0, 0, 1, 1}, kFull, 0);
  mesh.AddQuad(Rect{1, 0, 1, 1}, kFull, 0);
  mesh.SetTexture(&b);
  mesh.AddQuad(Rect{2, 0, 1, 1}, kFull, 0);
  mesh.SetTexture(&a);
  mesh.AddQuad(Rect{3, 0, 1, 1}, kFull, 0);
  // The texture is the same on both sides, so only this call can split the last two quads.
  mesh.BreakBatch();
  mesh.AddQuad(Rect{4, 0, 1, 1}, kFull, 0);
  // Two quads on a, one on b, one on a again, one after the break. The third command does not join
  // the first although the texture matches, as that would draw its quad before b's.
  ASSERT_EQ(mesh.commands().size(), 4u);
  EXPECT_EQ(mesh.commands()[0].indexCount, 12u);
  EXPECT_EQ(mesh.commands()[1].texture, &b);
  // Four quads of 6 indices come before it.
  EXPECT_EQ(mesh.commands()[3].firstIndex, 24u);
}

TEST(UiBatching, PlainColourSharesATextureWithAWhiteTexel) {
  UiMeshBuilder mesh;
  engine::UiTexture atlas;
  // An atlas with a white texel can draw plain colour as well: shapes without a texture sample
  // that texel and need no command of their own.
  atlas.hasWhite = true;
  atlas.whiteUv = {0.25f, 0.5f};
  mesh.AddQuad(Rect{0, 0, 1, 1}, kFull, 0);  // plain, before any text
  mesh.SetTexture(&atlas);
  mesh.AddQuad(Rect{1, 0, 1, 1}, Rect{0.5f, 0.5f, 0.1f, 0.1f}, 0);
  mesh.SetTexture(nullptr);
  Image::BuildFill(mesh, Rect{2, 0, 2, 2}, kFull, Image::FillMethod::Radial360, 0, true, 0.3f, 0);
  // Even the quad added before the atlas was set ends up in its command.
  ASSERT_EQ(mesh.commands().size(), 1u);
  EXPECT_EQ(mesh.commands()[0].texture, &atlas);
  const auto& v = mesh.vertices();
  // Quads take four vertices each: 0 to 3 are the first plain one, 4 to 7 the glyph, and the
  // radial fan starts at 8.
  for (size_t i : {size_t{0}, size_t{3}, size_t{8}, v.size() - 1})
    EXPECT_EQ(v[i].uv, Vec2(0.25f, 0.5f)) << i;  // plain parts sample the white texel
  // Vertex 4 is the glyph's lower-left corner, so its v is the far end of the texture rect: 0.5 +
  // 0.1.
  EXPECT_EQ(v[4].uv, Vec2(0.5f, 0.6f));          // the glyph keeps its own
}

TEST(UiColour, PacksRedInTheLowestByteAndClamps) {
  EXPECT_EQ(engine::PackColor({1, 0, 0, 1}), 0xff0000ffu);
  // 2 is cut to 1 and -1 to 0; 0.5 * 255 = 127.5 rounds up to 128, hex 80, in the third byte.
  // Alpha sits in the highest byte, here 0.
  EXPECT_EQ(engine::PackColor({2, -1, 0.5f, 0}), 0x008000ffu);
}

}  // namespace
