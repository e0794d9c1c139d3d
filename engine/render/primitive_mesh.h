#pragma once
// The primitive meshes the toy city is built from, generated in code.
//
// Sizes: Cube 1 m on a side; Sphere 1 m across; Capsule and Cylinder 2 m tall
// and 1 m across (along Y); Plane 10 x 10 m facing +Y; Quad 1 x 1 m facing -Z
// (towards a camera that looks down +Z at it); Disc 1 m across and Ring 1 m
// across with a hole of 0.7 m, both facing +Y (zone markers on the ground).
//
// Winding: seen from the front, triangles run clockwise in our left-handed
// frame, i.e. (b - a) x (c - a) points out of the surface. The Z flip at the
// GL boundary changes depth, not what the screen shows, so the renderer tells
// GL that clockwise is the front.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc, Ring };
inline constexpr int kPrimitiveMeshCount = 8;

std::string_view PrimitiveMeshName(PrimitiveMesh mesh);

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // unit length, one per position
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles
  Vec3 boundsCenter{0};
  Vec3 boundsExtents{0};   // half sizes of the axis-aligned box
  float boundsRadius = 0;  // of the sphere around boundsCenter that holds every vertex

  size_t triangleCount() const { return indices.size() / 3; }
};

// Built once on first use and shared; an out-of-range value gives the cube.
const MeshData& GetPrimitiveMesh(PrimitiveMesh mesh);

// Builds a primitive afresh (tests, tools).
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

}  // namespace engine
