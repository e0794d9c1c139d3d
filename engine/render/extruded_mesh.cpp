/*
 * Turns a flat outline into an indexed slab mesh with bounds, and answers area, containment and
 * centre questions about outlines. The build cleans the points, makes them counter-clockwise,
 * rejects edges that meet, clips ears into triangles, then emits the top, the optional bottom and
 * the walls. Each stage leans on the one before: ear clipping and the wall normals assume the
 * turning direction, and the wall lengths must not be zero. A failing stage leaves an empty mesh
 * and a reason.
 */
#include "engine/render/extruded_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Points closer than this are one point, and an outline with less area is none.
constexpr float kSamePoint = 1e-5f;
// Compared with twice the area, so the real limit is half of this.
constexpr float kMinArea2 = 1e-6f;

// Twice the signed area of triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1) gives
// 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Only a bounding box test, so it holds only for a point already known to lie on the line through
// a and b.
bool OnSegment(Vec2 p, Vec2 a, Vec2 b) {
  return std::min(a.x, b.x) - kSamePoint <= p.x && p.x <= std::max(a.x, b.x) + kSamePoint &&
         std::min(a.y, b.y) - kSamePoint <= p.y && p.y <= std::max(a.y, b.y) + kSamePoint;
}

int Side(float v) { return v > kSamePoint ? 1 : (v < -kSamePoint ? -1 : 0); }

// Segments ab and cd meet (crossing, touching or overlapping).
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  // On which side of cd the points a and b lie, then the same for c and d against ab.
  const int d1 = Side(Cross(c, d, a)), d2 = Side(Cross(c, d, b));
  const int d3 = Side(Cross(a, b, c)), d4 = Side(Cross(a, b, d));
  // Opposite sides both ways is a true crossing. A zero makes its product 0, so touching and
  // overlapping ends fall through to the line below.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) ||
         (d3 == 0 && OnSegment(c, a, b)) || (d4 == 0 && OnSegment(d, a, b));
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on its edges count as inside, so an
  // ear never swallows a vertex that touches it.
  return Cross(a, b, p) >= -kSamePoint && Cross(b, c, p) >= -kSamePoint &&
         Cross(c, a, p) >= -kSamePoint;
}

// Returns false so that a caller can reset the mesh and leave in one statement; `why` may be null.
bool Fail(std::string* why, const char* reason, MeshData& out) {
  if (why) *why = reason;
  out = MeshData{};
  return false;
}

// Ear clipping over a counter-clockwise outline: n - 2 triangles, each
// counter-clockwise. False when no ear is found (the outline is not simple).
bool Triangulate(const std::vector<Vec2>& p, std::vector<uint32_t>& tris) {
  // Holds the indices of the corners not yet clipped. The points never move, so the triangles
  // index the caller's array.
  std::vector<uint32_t> ring(p.size());
  for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                     ic = ring[(i + 1) % ring.size()];
      const Vec2 a = p[ia], b = p[ib], c = p[ic];
      if (Cross(a, b, c) <= kSamePoint * kSamePoint) continue;  // reflex or flat
      bool empty = true;
      for (uint32_t j : ring) {
        // The ear's own corners lie on its edges and would count as inside.
        if (j == ia || j == ib || j == ic) continue;
        if (InTriangle(p[j], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.insert(tris.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      // Clipping changes both neighbours' angles, so the search starts again on the smaller ring.
      break;
    }
    // A full pass without an ear would repeat forever.
    if (!clipped) return false;
  }
  // Needs at least 3 points on entry. With 5 points, two clips and this triangle make 3.
  tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
  return true;
}

void Push(MeshData& m, Vec3 pos, Vec3 normal, Vec2 uv) {
  m.positions.push_back(pos);
  m.normals.push_back(normal);
  m.uvs.push_back(uv);
}

}  // namespace

float OutlineSignedArea2(std::span<const Vec2> outline) {
  float a = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    // Shoelace sum: the unit square from (0,0) counter-clockwise adds 0 + 1 + 1 + 0 = 2.
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

bool OutlineContains(std::span<const Vec2> outline, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Vec2 a = outline[i], b = outline[j];
    // The first test skips horizontal edges, so the division never meets a zero, and counts a
    // shared corner once. For (0.5, 0.5) in the unit square only the right edge, at x = 1,
    // toggles.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

Vec2 OutlineCentroid(std::span<const Vec2> outline) {
  if (outline.empty()) return Vec2(0);
  const float a2 = OutlineSignedArea2(outline);
  // A sliver's area would make the division below blow up.
  if (std::abs(a2) < kMinArea2) return outline[0];
  Vec2 c(0);
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    const float k = p.x * q.y - q.x * p.y;
    c += (p + q) * k;
  }
  // The unit square sums to (3, 3) with a2 = 2, giving (0.5, 0.5).
  return c / (3.0f * a2);
}

bool BuildExtrudedMesh(std::span<const Vec2> outline, const ExtrudeDef& def, MeshData& out,
                       std::string* why) {
  out = MeshData{};
  if (!std::isfinite(def.height) || def.height <= 0)
    return Fail(why, "the height must be above 0", out);
  // A bad scale falls back to the default instead of failing the build.
  const float uvScale = std::isfinite(def.uvScale) && def.uvScale > 0 ? def.uvScale : 0.1f;
  // Distinct points in order, counter-clockwise.
  std::vector<Vec2> p;
  p.reserve(outline.size());
  for (Vec2 v : outline) {
    // Checked first, since a NaN distance would pass the duplicate test below.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
      return Fail(why, "a point of the outline is not a finite number", out);
    if (!p.empty() && glm::length(v - p.back()) <= kSamePoint) continue;
    p.push_back(v);
  }
  while (p.size() > 1 && glm::length(p.front() - p.back()) <= kSamePoint) p.pop_back();
  if (p.size() < 3) return Fail(why, "the outline needs at least 3 distinct points", out);
  const float area2 = OutlineSignedArea2(p);
  if (std::abs(area2) < kMinArea2) return Fail(why, "the outline encloses no area", out);
  if (area2 < 0) std::reverse(p.begin(), p.end());
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // With 4 points only the pairs (0,2) and (1,3) are left to test.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
        return Fail(why, "edges of the outline cross or touch", out);
    }
  std::vector<uint32_t> tris;
  tris.reserve((n - 2) * 3);
  if (!Triangulate(p, tris)) return Fail(why, "the outline cannot be split into triangles", out);

  const float h = def.height;
  // Top face: a counter-clockwise triangle seen from above has its cross
  // product pointing down in our frame, so each is written in reverse.
  for (Vec2 v : p) Push(out, Vec3(v.x, h, v.y), Vec3(0, 1, 0), v * uvScale);
  for (size_t t = 0; t < tris.size(); t += 3)
    out.indices.insert(out.indices.end(), {tris[t], tris[t + 2], tris[t + 1]});
  if (def.bottom) {
    // The bottom has its own vertices because its normals differ from the top's.
    const uint32_t base = static_cast<uint32_t>(out.positions.size());
    for (Vec2 v : p) Push(out, Vec3(v.x, 0, v.y), Vec3(0, -1, 0), v * uvScale);
    for (size_t t = 0; t < tris.size(); t += 3)
      out.indices.insert(out.indices.end(), {base + tris[t], base + tris[t + 1], base + tris[t + 2]});
  }
  // Walls, one quad per edge with its own four corners.
  float run = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n];
    const Vec2 d = b - a;
    const float len = glm::length(d);
    const Vec3 normal = Vec3(d.y, 0, -d.x) / len;  // outward for a counter-clockwise outline
    const uint32_t base = static_cast<uint32_t>(out.positions.size());
    // u follows the distance walked round the outline, so the texture runs on across corners until
    // the last wall meets the first.
    Push(out, Vec3(a.x, 0, a.y), normal, Vec2(run * uvScale, 0));
    Push(out, Vec3(b.x, 0, b.y), normal, Vec2((run + len) * uvScale, 0));
    Push(out, Vec3(b.x, h, b.y), normal, Vec2((run + len) * uvScale, h * uvScale));
    Push(out, Vec3(a.x, h, a.y), normal, Vec2(run * uvScale, h * uvScale));
    run += len;
    out.indices.insert(out.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }

  Vec3 lo(INFINITY), hi(-INFINITY);
  for (const Vec3& v : out.positions) lo = glm::min(lo, v), hi = glm::max(hi, v);
  out.boundsCenter = (lo + hi) * 0.5f;
  out.boundsExtents = (hi - lo) * 0.5f;
  float r = 0;
  // Measured to the farthest vertex from the box centre, so the sphere encloses the whole slab.
  for (const Vec3& v : out.positions) r = std::max(r, glm::length(v - out.boundsCenter));
  out.boundsRadius = r;
  return true;
}

}  // namespace engine
