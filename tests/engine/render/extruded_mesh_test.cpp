/*
 * Builds slabs from flat outlines and judges them by measured geometry instead of stored vertices:
 * triangle areas, winding and bounds must agree with the outline's own area and perimeter. Bad
 * outlines must be refused with a reason and leave an empty mesh. The later tests hang finished
 * slabs on renderers, run BuildDrawList for a camera and inspect how the batches are grouped,
 * ordered and kept alive. Each drawing test sets up its own Runtime before it creates objects.
 */
#include "engine/render/extruded_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// The name becomes the suffix of the generated test name, so it must be unique in the table and
// made of letters and digits.
struct OutlineCase {
  const char* name;
  std::vector<Vec2> outline;
  // Zero means no area was worked out by hand; the test then takes half of OutlineSignedArea2. The
  // L is 3 x 1 plus 1 x 2, which gives 5.
  float area;  // [m²]
};

// Outlines either way round, convex and not, and one shaped like a map state.
const OutlineCase kOutlines[] = {
    {"SquareCounterClockwise", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
    {"SquareClockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4},
    {"ConcaveL", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5},
    {"ConcaveNotch", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 10},
    {"RepeatedPointsDropped", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},
    {"StateLike",
     {{-4.2f, -75.2f}, {-1.5f, -76.6f}, {1.8f, -76.2f}, {4.85f, -76.5f}, {4.05f, -72.0f},
      {5.45f, -68.0f}, {4.65f, -63.5f}, {1.2f, -62.6f}, {-2.4f, -63.4f}, {-4.6f, -66.2f},
      {-3.6f, -70.1f}},
     0},
};

class ExtrudedOutline : public ::testing::TestWithParam<OutlineCase> {};

// Takes the position in the index list of a triangle's first corner, not a triangle number, so t
// steps by 3 and t + 2 must be in range. The result is not normalised: it points along the face
// normal and its length is twice the triangle's area, which is why callers multiply by 0.5.
Vec3 Face(const MeshData& m, size_t t) {
  const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
  return glm::cross(b - a, c - a);
}

}  // namespace

TEST_P(ExtrudedOutline, MakesAClosedSlabWoundOutwardWithTheOutlinesArea) {
  const OutlineCase& c = GetParam();
  MeshData m;
  std::string why;
  ASSERT_TRUE(BuildExtrudedMesh(c.outline, {.height = 0.6f}, m, &why)) << why;
  // The loop below reads t + 1 and t + 2, so a leftover index would run past the end. The matching
  // sizes checked next let one index address both positions and normals.
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());

  float top = 0, walls = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 face = Face(m, t);
    // A triangle without area gives a zero cross product, which has no direction for the winding
    // check to compare.
    ASSERT_GT(glm::length(face), 0.0f) << "a degenerate triangle at " << t;
    // Every triangle faces where its corners' normal says: outward, so a
    // renderer that culls back faces keeps it.
    EXPECT_GT(glm::dot(face, m.normals[m.indices[t]]), 0.0f) << "triangle " << t << " is wound inward";
    // Triangles are sorted into top and walls by their first corner's normal: y near 1 is the top,
    // y near 0 a wall. The options leave bottom at its default, so no underside is added to either
    // sum.
    if (m.normals[m.indices[t]].y > 0.5f) top += 0.5f * glm::length(face);
    if (std::abs(m.normals[m.indices[t]].y) < 1e-4f) walls += 0.5f * glm::length(face);
    for (int k = 0; k < 3; ++k) {
      const float y = m.positions[m.indices[t + static_cast<size_t>(k)]].y;
      // Nothing may lie between the two levels: each corner sits on the ground at 0 or at the full
      // height of 0.6.
      EXPECT_TRUE(y == 0.0f || std::abs(y - 0.6f) < 1e-6f);
    }
  }
  // The absolute value makes clockwise and counterclockwise outlines compare alike, since the
  // signed area changes sign with the direction.
  const float area = c.area > 0 ? c.area : 0.5f * std::abs(OutlineSignedArea2(c.outline));
  // Comparing the sum catches both gaps and overlaps. ConcaveNotch must come to 10; a
  // triangulation that filled its notch would come to more.
  EXPECT_NEAR(top, area, area * 1e-4f) << "the top face must cover the outline exactly once";
  float perimeter = 0;
  // The modulo joins the last point to the first. Repeated points add edges of length zero, so
  // RepeatedPointsDropped still has a perimeter of 8 and walls of 8 x 0.6 = 4.8.
  for (size_t i = 0; i < c.outline.size(); ++i)
    perimeter += glm::length(c.outline[(i + 1) % c.outline.size()] - c.outline[i]);
  EXPECT_NEAR(walls, perimeter * 0.6f, 1e-3f);
  // The extents are half sizes, so their length is the distance from the box's centre to a corner,
  // and no vertex in the box can be farther out than that. For the same reason the y extent is 0.3
  // for a slab 0.6 high.
  EXPECT_LE(m.boundsRadius, glm::length(m.boundsExtents) + 1e-4f);
  EXPECT_NEAR(m.boundsExtents.y, 0.3f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Render, ExtrudedOutline, ::testing::ValuesIn(kOutlines),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ExtrudedMesh, BottomFaceClosesTheSlabFacingDown) {
  MeshData open, closed;
  const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ASSERT_TRUE(BuildExtrudedMesh(square, {}, open));
  ASSERT_TRUE(BuildExtrudedMesh(square, {.bottom = true}, closed));
  // A square needs two triangles to fill it, so asking for the bottom adds exactly two to the
  // count.
  ASSERT_EQ(closed.triangleCount(), open.triangleCount() + 2);
  size_t down = 0;
  for (size_t t = 0; t < closed.indices.size(); t += 3)
    if (Face(closed, t).y < 0) ++down;
  EXPECT_EQ(down, 2u);
}

TEST(ExtrudedMesh, RefusesOutlinesThatMakeNoSlab) {
  const float nan = std::nanf("");
  // The reason is a fragment looked for inside the message, so the wording around it may change
  // without breaking the test.
  struct Bad {
    const char* name;
    std::vector<Vec2> outline;
    float height;
    const char* reason;
  };
  // OnePointThrice has three entries but one distinct point, so the count is taken after repeats
  // are dropped. BowTie is lopsided on purpose: its signed area is 4, not 0, so it gets past the
  // area check and must be caught as crossing. TouchesItself puts the point (2, 0) on the edge
  // from (0, 0) to (4, 0) without passing through it.
  const Bad cases[] = {
      {"TwoPoints", {{0, 0}, {1, 0}}, 1, "at least 3"},
      {"OnePointThrice", {{1, 1}, {1, 1}, {1, 1}}, 1, "at least 3"},
      {"Collinear", {{0, 0}, {1, 0}, {2, 0}}, 1, "no area"},
      {"BowTie", {{0, 0}, {4, 4}, {4, 0}, {0, 2}}, 1, "cross"},
      {"TouchesItself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, 1, "cross"},
      {"NotFinite", {{0, 0}, {nan, 0}, {1, 1}}, 1, "finite"},
      {"NoHeight", {{0, 0}, {1, 0}, {1, 1}}, 0, "height"},
      {"NegativeHeight", {{0, 0}, {1, 0}, {1, 1}}, -2, "height"},
  };
  for (const Bad& c : cases) {
    MeshData m;
    // Stale indices go in first, so a refusal has to clear the mesh and not merely leave it
    // untouched.
    m.indices = {1, 2, 3};
    std::string why;
    EXPECT_FALSE(BuildExtrudedMesh(c.outline, {.height = c.height}, m, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_TRUE(m.indices.empty() && m.positions.empty()) << c.name << " left a mesh behind";
  }
}

TEST(ExtrudedMesh, CentroidAndContainment) {
  const std::vector<Vec2> l = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  // The centroid is weighted by area: (3 x 1.5 + 2 x 0.5) / 5 = 1.1 for x, and the same for y. A
  // plain average of the six corners would give about 1.33.
  const Vec2 c = OutlineCentroid(l);
  EXPECT_NEAR(c.x, 1.1f, 1e-4f);
  EXPECT_NEAR(c.y, 1.1f, 1e-4f);
  EXPECT_TRUE(OutlineContains(l, {0.5f, 2.5f}));
  EXPECT_FALSE(OutlineContains(l, {2, 2})) << "the notch of the L is outside";
}

// A renderer with a mesh made in code draws it, in a batch of its own, and
// stays out of the batch of the primitive it names.
TEST(ExtrudedMesh, DrawListBatchesACustomMeshApartFromPrimitives) {
  Runtime rt;
  GameObject* camObj = GameObject::Create("Cam");
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  auto slab = std::make_shared<MeshData>();
  ASSERT_TRUE(BuildExtrudedMesh(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, *slab));
  auto add = [](std::shared_ptr<const MeshData> mesh, Vec3 at) {
    GameObject* g = GameObject::Create("Piece");
    g->transform()->SetPosition(at);
    auto* r = g->AddComponent<MeshRenderer>();
    // The primitive is set on all three pieces, so the slabs show that customMesh wins over it,
    // while the piece given a null mesh falls back to the cube.
    r->mesh = PrimitiveMesh::Cube;
    r->materials = {Material{}};
    r->customMesh = std::move(mesh);
  };
  add(slab, {0, 0, 0});
  add(slab, {2, 0, 0});
  add(nullptr, {-2, 0, 0});
  DrawList list;
  BuildDrawList(rt.activeScene()->System<RenderSystem>(), *cam, {}, list);
  ASSERT_EQ(list.batches.size(), 2u);
  size_t customs = 0;
  for (const DrawBatch& b : list.batches) {
    if (b.customMesh) {
      ++customs;
      // The batch carries a bare pointer; the shared pointer in list.customMeshes is what keeps
      // the mesh alive. It is held once, although two pieces use it.
      EXPECT_EQ(b.customMesh, slab.get());
      EXPECT_EQ(b.count, 2u) << "two pieces of one mesh share a batch";
    } else {
      EXPECT_EQ(b.mesh, PrimitiveMesh::Cube);
      EXPECT_EQ(b.count, 1u);
    }
  }
  EXPECT_EQ(customs, 1u);
  ASSERT_EQ(list.customMeshes.size(), 1u) << "the list holds the mesh for the GL side";
  EXPECT_EQ(list.customMeshes[0].get(), slab.get());
}

// Pieces of a map share their borders at one depth, so which one is drawn
// first decides the pixels on the border: the batches of meshes made in code
// follow the order the scene first draws them, whatever their addresses.
TEST(ExtrudedMesh, CustomMeshBatchesFollowTheSceneNotTheirAddresses) {
  // Allocation decides which mesh gets the lower address, so both orders are forced. Sorting
  // batches by address would pass one round and fail the other.
  for (bool lowFirst : {true, false}) {
    Runtime rt;
    GameObject* camObj = GameObject::Create("Cam");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    auto a = std::make_shared<MeshData>(), b = std::make_shared<MeshData>();
    ASSERT_TRUE(BuildExtrudedMesh(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, *a));
    ASSERT_TRUE(BuildExtrudedMesh(std::vector<Vec2>{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, {}, *b));
    // std::less gives a total order even for pointers to unrelated objects, which the built-in
    // operator does not promise.
    const bool aLow = std::less<const MeshData*>()(a.get(), b.get());
    // Picks the lower address when lowFirst is true and the higher one otherwise. If a is the
    // higher and lowFirst is true, the two flags differ and b goes first.
    std::shared_ptr<const MeshData> first = (aLow == lowFirst) ? a : b;
    std::shared_ptr<const MeshData> second = first == a ? b : a;
    // The order of creation here is the scene order that the batches must follow.
    for (const auto& mesh : {first, second}) {
      auto* r = GameObject::Create("Piece")->AddComponent<MeshRenderer>();
      r->materials = {Material{}};
      r->customMesh = mesh;
    }
    DrawList list;
    BuildDrawList(rt.activeScene()->System<RenderSystem>(), *cam, {}, list);
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].customMesh, first.get()) << "the lower address first: " << lowFirst;
    EXPECT_EQ(list.batches[1].customMesh, second.get());
  }
}
