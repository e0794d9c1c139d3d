#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PrimitiveMeshTest, CountsAndBoundsOfEveryPrimitive) {
  struct Row {
    PrimitiveMesh mesh;
    size_t vertices, triangles;
    Vec3 extents;
  };
  // Lathes double their seam for the uvs (25 columns); poles drop their
  // degenerate triangles.
  const Row rows[] = {
      {PrimitiveMesh::Cube, 24, 12, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Sphere, 17 * 25, 24 * (2 * 16 - 2), {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Capsule, 18 * 25, 24 * (2 * 17 - 2), {0.5f, 1.0f, 0.5f}},
      {PrimitiveMesh::Cylinder, 2 * 25 + 2 * 26, 24 * 2 + 2 * 24, {0.5f, 1.0f, 0.5f}},
      {PrimitiveMesh::Plane, 121, 200, {5.0f, 0.0f, 5.0f}},
      {PrimitiveMesh::Quad, 4, 2, {0.5f, 0.5f, 0.0f}},
      {PrimitiveMesh::Disc, 34, 32, {0.5f, 0.0f, 0.5f}},
      {PrimitiveMesh::Ring, 66, 64, {0.5f, 0.0f, 0.5f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(PrimitiveMeshName(r.mesh)));
    const MeshData& m = GetPrimitiveMesh(r.mesh);
    EXPECT_EQ(m.positions.size(), r.vertices);
    EXPECT_EQ(m.normals.size(), r.vertices);
    EXPECT_EQ(m.uvs.size(), r.vertices);
    EXPECT_EQ(m.triangleCount(), r.triangles);
    EXPECT_NEAR(m.boundsExtents.x, r.extents.x, 1e-4f);
    EXPECT_NEAR(m.boundsExtents.y, r.extents.y, 1e-4f);
    EXPECT_NEAR(m.boundsExtents.z, r.extents.z, 1e-4f);
    EXPECT_NEAR(glm::length(m.boundsCenter), 0.0f, 1e-4f);
  }
}

TEST(PrimitiveMeshTest, NormalsAreUnitAndEveryTriangleFacesItsNormals) {
  for (int i = 0; i < kPrimitiveMeshCount; ++i) {
    const auto which = static_cast<PrimitiveMesh>(i);
    SCOPED_TRACE(std::string(PrimitiveMeshName(which)));
    const MeshData m = BuildPrimitiveMesh(which);
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    size_t faults = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      ASSERT_LT(std::max({a, b, c}), m.positions.size());
      // Clockwise seen from the front in our left-handed frame: the plain
      // cross product points out, along the vertex normals.
      Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
      Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
      if (glm::dot(face, n) <= 0) ++faults;
    }
    EXPECT_EQ(faults, 0u);
  }
}

TEST(PrimitiveMeshTest, QuadFacesMinusZAndReadsTheRightWayRound) {
  const MeshData& q = GetPrimitiveMesh(PrimitiveMesh::Quad);
  for (size_t i = 0; i < q.positions.size(); ++i) {
    EXPECT_EQ(q.normals[i], Vec3(0, 0, -1));
    // u grows to the right (+X) and v upwards (+Y) for a viewer looking down +Z.
    EXPECT_FLOAT_EQ(q.uvs[i].x, q.positions[i].x + 0.5f);
    EXPECT_FLOAT_EQ(q.uvs[i].y, q.positions[i].y + 0.5f);
  }
  // Out-of-range values fall back to the cube.
  EXPECT_EQ(&GetPrimitiveMesh(static_cast<PrimitiveMesh>(42)),
            &GetPrimitiveMesh(PrimitiveMesh::Cube));
}
