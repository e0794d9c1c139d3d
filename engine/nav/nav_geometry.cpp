/*
 * Turns ground quads, loose triangles and solid boxes into one flat triangle list with an area per
 * triangle and overall bounds. ValidateNavGeometry screens the input and BuildNavTriangleSoup
 * converts it without checking again, so validation has to come first. Quads and boxes are
 * expanded into world-space corners and wound to match a known normal, while loose triangles keep
 * the caller's winding. All three go through one SoupWriter, which appends to the output and
 * widens the bounds until Finish stores them.
 */
#include "engine/nav/nav_geometry.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
// The squared length is tested, so a quaternion must be longer than 1e-4. Unit length isn't
// required because the build normalizes it: (0.001, 0, 0, 0) gives 1e-6 and passes.
bool UsableRotation(const Quat& q) { return Finite(q) && glm::dot(q, q) > 1e-8f; }

class SoupWriter {
 public:
  explicit SoupWriter(NavTriangleSoup* out) : out_(out) {
    // Inverted limits let the first vertex set both bounds.
    lo_ = Vec3(std::numeric_limits<float>::max());
    hi_ = Vec3(std::numeric_limits<float>::lowest());
  }

  // Emits a, b, c wound so that Recast sees `normal` as its facing side.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& normal, uint8_t area) {
    // (0,0,0), (0,0,1), (1,0,0) has cross product (0,1,0), so an upward normal keeps the order and
    // a downward one swaps b and c. A zero-area triangle gives 0 and stays as it is.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0) std::swap(b, c);
    RawTriangle(a, b, c, area);
  }

  void RawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area) {
    // Vertices are never shared, so base is the count before this triangle's three are appended.
    int base = static_cast<int>(out_->verts.size() / 3);
    for (const Vec3* v : {&a, &b, &c}) {
      out_->verts.insert(out_->verts.end(), {v->x, v->y, v->z});
      lo_ = glm::min(lo_, *v);
      hi_ = glm::max(hi_, *v);
    }
    out_->indices.insert(out_->indices.end(), {base, base + 1, base + 2});
    out_->areas.push_back(area);
  }

  void Quad(const Vec3 corners[4], const Vec3& normal, uint8_t area) {
    Triangle(corners[0], corners[1], corners[2], normal, area);
    Triangle(corners[0], corners[2], corners[3], normal, area);
  }

  void Finish() {
    // Without triangles the bounds are still inverted, so both become zero.
    if (out_->indices.empty()) {
      out_->boundsMin = out_->boundsMax = Vec3(0);
      return;
    }
    out_->boundsMin = lo_;
    out_->boundsMax = hi_;
  }

 private:
  NavTriangleSoup* out_;
  Vec3 lo_, hi_;
};

}  // namespace

// Stops at the first faulty item, and error is written only on failure.
bool ValidateNavGeometry(const NavGeometry& g, std::string* error) {
  auto badArea = [](uint8_t a) { return a >= kNavMaxAreas && a != kNavAreaNotWalkable; };
  for (size_t i = 0; i < g.quads.size(); ++i) {
    const auto& q = g.quads[i];
    if (!Finite(q.centre)) return *error = fmt::format("quads[{}].centre: not finite", i), false;
    if (!std::isfinite(q.size.x) || !std::isfinite(q.size.y) || q.size.x < 0 || q.size.y < 0)
      return *error = fmt::format("quads[{}].size: must be finite and >= 0", i), false;
    if (!UsableRotation(q.rotation))
      return *error = fmt::format("quads[{}].rotation: not a rotation", i), false;
    if (badArea(q.area))
      return *error = fmt::format("quads[{}].area: {} is not an area id", i, q.area), false;
  }
  for (size_t i = 0; i < g.triangles.size(); ++i) {
    const auto& t = g.triangles[i];
    if (!Finite(t.a) || !Finite(t.b) || !Finite(t.c))
      return *error = fmt::format("triangles[{}]: a corner is not finite", i), false;
    if (badArea(t.area))
      return *error = fmt::format("triangles[{}].area: {} is not an area id", i, t.area), false;
  }
  for (size_t i = 0; i < g.boxes.size(); ++i) {
    const auto& b = g.boxes[i];
    if (!Finite(b.centre)) return *error = fmt::format("boxes[{}].centre: not finite", i), false;
    if (!Finite(b.halfExtents) || b.halfExtents.x < 0 || b.halfExtents.y < 0 || b.halfExtents.z < 0)
      return *error = fmt::format("boxes[{}].halfExtents: must be finite and >= 0", i), false;
    if (!UsableRotation(b.rotation))
      return *error = fmt::format("boxes[{}].rotation: not a rotation", i), false;
    if (badArea(b.area))
      return *error = fmt::format("boxes[{}].area: {} is not an area id", i, b.area), false;
  }
  return true;
}

void BuildNavTriangleSoup(const NavGeometry& g, NavTriangleSoup* out) {
  *out = NavTriangleSoup{};
  // Two triangles per quad and twelve per box, three floats per vertex: one quad and one box
  // reserve (6 + 36) * 3 = 126 floats.
  out->verts.reserve((g.quads.size() * 6 + g.triangles.size() * 3 + g.boxes.size() * 36) * 3);
  SoupWriter w(out);

  for (const auto& q : g.quads) {
    Quat r = glm::normalize(q.rotation);
    Vec3 ax = r * Vec3(q.size.x * 0.5f, 0, 0);
    Vec3 az = r * Vec3(0, 0, q.size.y * 0.5f);
    Vec3 c[4] = {q.centre - ax - az, q.centre - ax + az, q.centre + ax + az, q.centre + ax - az};
    w.Quad(c, r * Vec3(0, 1, 0), q.area);
  }

  // A loose triangle has no normal to check against; its winding alone decides the walkable side.
  for (const auto& t : g.triangles) w.RawTriangle(t.a, t.b, t.c, t.area);

  // Face order: -X, +X, -Y, +Y, -Z, +Z. Each face lists its corners by sign.
  static const int kFaceAxis[6] = {0, 0, 1, 1, 2, 2};
  static const float kFaceSign[6] = {-1, 1, -1, 1, -1, 1};
  for (const auto& b : g.boxes) {
    Quat r = glm::normalize(b.rotation);
    // The face that looks most upward is the box's top, whatever its local axis.
    int top = 0;
    // Below any unit normal's y, so the first face is always taken; on an exact tie the earlier
    // face stays top.
    float topY = -2.0f;
    Vec3 normals[6];
    for (int f = 0; f < 6; ++f) {
      Vec3 n(0);
      n[kFaceAxis[f]] = kFaceSign[f];
      normals[f] = r * n;
      if (normals[f].y > topY) topY = normals[f].y, top = f;
    }
    for (int f = 0; f < 6; ++f) {
      int a = kFaceAxis[f];
      // The other two axes in cyclic order: for a Y face, a = 1 gives u = 2 (Z) and v = 0 (X).
      int u = (a + 1) % 3, v = (a + 2) % 3;
      Vec3 c[4];
      const float su[4] = {-1, -1, 1, 1}, sv[4] = {-1, 1, 1, -1};
      for (int k = 0; k < 4; ++k) {
        Vec3 local(0);
        local[a] = kFaceSign[f] * b.halfExtents[a];
        local[u] = su[k] * b.halfExtents[u];
        local[v] = sv[k] * b.halfExtents[v];
        c[k] = b.centre + r * local;
      }
      // The corner order is the same for both signs of an axis, so positive faces come out
      // reversed and Triangle flips them by the normal.
      w.Quad(c, normals[f], f == top ? b.area : kNavAreaNotWalkable);
    }
  }
  w.Finish();
}

}  // namespace engine
