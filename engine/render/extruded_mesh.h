#pragma once
// Extruded polygons: a flat outline on the ground (x, z) raised into a solid
// slab, for map pieces and other shapes the primitives cannot make.
//
// The outline is a simple polygon, given in either turning direction, without
// repeating its first point at the end; holes are not supported. The slab
// stands on y = 0 and reaches y = height: a top face, one wall per edge and,
// when asked, a bottom face. Winding follows the primitives' rule (clockwise
// seen from the front, so (b - a) x (c - a) points out of the surface), and
// walls get flat normals so the edges read as edges.
#include <span>
#include <string>

#include "engine/core/math.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

struct ExtrudeDef {
  float height = 1.0f;  ///< [m] [>0] from the ground to the top face
  bool bottom = false;  ///< close the slab underneath (not needed when it sits on the ground)
  float uvScale = 0.1f;  ///< [1/m] [>0] texture repeats per metre on the top face and the walls
};

// Builds the slab into `out` (replaced). False, with the reason in `why`, when
// the outline cannot make one: fewer than three distinct points, a point that
// is not finite, no area, edges that cross, or a height that is not above 0.
// `out` is left empty then.
bool BuildExtrudedMesh(std::span<const Vec2> outline, const ExtrudeDef& def, MeshData& out,
                       std::string* why = nullptr);

// Twice the signed area of the outline in the (x, z) plane, positive when it
// turns counter-clockwise with x to the right and z up the page.
float OutlineSignedArea2(std::span<const Vec2> outline);

// Whether `p` lies inside the outline (even-odd rule; points on an edge may go either way).
bool OutlineContains(std::span<const Vec2> outline, Vec2 p);

// The centre of the outline's area (its first point when it has none).
Vec2 OutlineCentroid(std::span<const Vec2> outline);

}  // namespace engine
