#pragma once
// What a navigation mesh is baked from: ground (quads and loose triangles)
// and the static solid boxes standing on it, each with an area type.
//
// Winding: a triangle is walkable from the side it is wound clockwise on, as
// seen in the engine's left-handed frame (+X right, +Y up, +Z forward). Seen
// from above, (0,0,0) -> (0,0,1) -> (1,0,0) is clockwise, so its top side is
// walkable and the same points in the other order give no ground at all.
// Quads and boxes get their winding from their rotation, so only hand-made
// triangles need care.
//
// Where two walkable surfaces lie at the same height (a road quad laid on the
// ground plane) the higher area id wins, so roads are drawn over the ground
// rather than cut out of it.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_settings.h"

namespace engine {

struct NavTriangle {
  Vec3 a, b, c;      ///< [m] world positions, clockwise seen from the walkable side
  uint8_t area = 0;  ///< area id, or kNavAreaNotWalkable for a solid that only blocks
};

struct NavGroundQuad {
  Vec3 centre{0, 0, 0};       ///< [m] world centre
  Vec2 size{1, 1};            ///< [m] [>=0] extent along the local X and Z axes
  Quat rotation{1, 0, 0, 0};  ///< the quad's local +Y is its walkable side
  uint8_t area = 0;
};

struct NavBox {
  Vec3 centre{0, 0, 0};                ///< [m] world centre
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< [m] [>=0]
  Quat rotation{1, 0, 0, 0};
  // Buildings are solid by default; a box given an area carries a walkable
  // top (a platform), which agents reach only if it is within climb height.
  uint8_t area = kNavAreaNotWalkable;
};

struct NavGeometry {
  std::vector<NavGroundQuad> quads;
  std::vector<NavTriangle> triangles;
  std::vector<NavBox> boxes;

  void AddGroundQuad(const NavGroundQuad& q) { quads.push_back(q); }
  void AddTriangle(const NavTriangle& t) { triangles.push_back(t); }
  void AddBox(const NavBox& b) { boxes.push_back(b); }
  bool Empty() const { return quads.empty() && triangles.empty() && boxes.empty(); }
  void Clear() {
    quads.clear();
    triangles.clear();
    boxes.clear();
  }
};

// Flattened triangle soup in Recast's wind order, one area per triangle, as
// the bake consumes it (kept here so tests can check the winding rules).
struct NavTriangleSoup {
  std::vector<float> verts;    // x, y, z per vertex
  std::vector<int> indices;    // three per triangle
  std::vector<uint8_t> areas;  // one per triangle
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};
};

// Fails (false, with `error` set to the faulty item and field) on a value that
// is not finite, a negative size or a zero-length rotation.
bool ValidateNavGeometry(const NavGeometry& geometry, std::string* error);
void BuildNavTriangleSoup(const NavGeometry& geometry, NavTriangleSoup* out);

}  // namespace engine
