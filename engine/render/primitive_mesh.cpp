/*
 * Generates the vertex, normal, uv and index lists of the built-in shapes and keeps one shared
 * copy of each. BuildPrimitiveMesh picks a shape function, which appends vertices and triangles to
 * a Builder; ComputeBounds then measures the finished positions and the MeshData is moved out.
 * GetPrimitiveMesh runs that path for the whole enum on its first call and afterwards only indexes
 * the stored array. Normals are passed in separately from the winding and nothing checks that the
 * two agree, so a new shape has to get both right.
 */
#include "engine/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kRoundSegments = 24;  // around the Y axis
constexpr int kSphereRings = 16;    // pole to pole
constexpr int kDiscSegments = 32;
constexpr float kRingInner = 0.35f;  // of a ring of radius 0.5

// Collects one mesh. Vertices are appended and not merged, so surfaces that meet at a hard edge
// each bring their own copy with their own normal.
class Builder {
 public:
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(math::Normalize(n));
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // A flat quad centred on `c` spanning u and v, facing u x v.
  void Face(Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    // The corners go round by way of +u, which makes the winding face u x v; `n` only fills the
    // stored normals, so the caller must pass that same direction.
    uint32_t p0 = Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    uint32_t p1 = Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    uint32_t p2 = Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    uint32_t p3 = Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    Tri(p0, p1, p2);
    Tri(p0, p2, p3);
  }
  // Rows of rings around Y, top row first; row k has the given height offset
  // and polar angle. Rows whose radius is zero are poles: their degenerate
  // triangles are left out.
  void Lathe(const std::vector<float>& theta, const std::vector<float>& yOffset, float radius) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    // Needs at least two rows, since v is divided by rows - 1, and a `yOffset` as long as `theta`.
    const int rows = static_cast<int>(theta.size());
    const int cols = kRoundSegments + 1;  // the seam is doubled for its uvs
    for (int k = 0; k < rows; ++k) {
      float st = std::sin(theta[static_cast<size_t>(k)]),
            ct = std::cos(theta[static_cast<size_t>(k)]);
      for (int j = 0; j < cols; ++j) {
        float phi = 2.0f * math::kPi * static_cast<float>(j) / kRoundSegments;
        // Already unit length, so it serves as both normal and direction from the centre; the
        // height offset moves the point without tilting the normal.
        Vec3 n(st * std::cos(phi), ct, st * std::sin(phi));
        Vec3 p = n * radius + Vec3(0, yOffset[static_cast<size_t>(k)], 0);
        Vertex(p, n,
               {static_cast<float>(j) / kRoundSegments,
                1.0f - static_cast<float>(k) / static_cast<float>(rows - 1)});
      }
    }
    for (int k = 0; k + 1 < rows; ++k) {
      // A pole row has all its vertices in one point, so a and b (or c and d) coincide and one
      // triangle of the cell has no area. The tolerance is for the bottom pole, where the sine of
      // a rounded pi is not exactly 0.
      bool topPole = std::sin(theta[static_cast<size_t>(k)]) < 1e-6f;
      bool bottomPole = std::sin(theta[static_cast<size_t>(k + 1)]) < 1e-6f;
      for (int j = 0; j < kRoundSegments; ++j) {
        // c and d lie below a and b in the next row: with 25 columns, k = 1 and j = 2 give 27, 28,
        // 52 and 53 after `first`.
        uint32_t a = first + static_cast<uint32_t>(k * cols + j), b = a + 1;
        uint32_t c = a + static_cast<uint32_t>(cols), d = c + 1;
        if (!topPole) Tri(a, b, c);
        if (!bottomPole) Tri(b, d, c);
      }
    }
  }
  // A flat fan of radius r at height y facing +Y (up) or -Y.
  void Cap(float y, float r, bool up, int segments) {
    Vec3 n(0, up ? 1.0f : -1.0f, 0);
    uint32_t c = Vertex({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t rim = static_cast<uint32_t>(m.positions.size());
    // The last rim vertex repeats the first, so r1 = r0 + 1 needs no wrap-around; 24 segments make
    // 26 vertices with the centre.
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
      Vertex({r * std::cos(phi), y, r * std::sin(phi)}, n,
             {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int j = 0; j < segments; ++j) {
      uint32_t r0 = rim + static_cast<uint32_t>(j), r1 = r0 + 1;
      // The angle runs from +X towards +Z, and Z x X is +Y, so the upward face takes the rim
      // backwards.
      if (up)
        Tri(c, r1, r0);
      else
        Tri(c, r0, r1);
    }
  }

  MeshData m;
};

// Both ends are included: Angles(16, 0, pi) returns 17 values, pi/16 apart.
std::vector<float> Angles(int rings, float from, float to) {
  std::vector<float> out;
  for (int i = 0; i <= rings; ++i)
    out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(rings));
  return out;
}

// Each side passes u and v in the order whose cross product is its normal, so opposite sides swap
// the two.
void Cube(Builder& b) {
  const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  b.Face(X * 0.5f, Y, Z, X);
  b.Face(-X * 0.5f, Z, Y, -X);
  b.Face(Y * 0.5f, Z, X, Y);
  b.Face(-Y * 0.5f, X, Z, -Y);
  b.Face(Z * 0.5f, X, Y, Z);
  b.Face(-Z * 0.5f, Y, X, -Z);
}

void Sphere(Builder& b) {
  // Gives 17 rows of 25 vertices; the two polar bands lose half their triangles, leaving 16 * 48 -
  // 48 = 720.
  auto theta = Angles(kSphereRings, 0, math::kPi);
  b.Lathe(theta, std::vector<float>(theta.size(), 0.0f), 0.5f);
}

void Capsule(Builder& b) {
  // Two half spheres 1 m apart; the band between them is the straight side.
  auto top = Angles(kSphereRings / 2, 0, math::kPi / 2);
  // The equator angle ends `top` and begins `bottom`, so two rows of full radius follow each other
  // and Lathe joins them as the straight side.
  auto bottom = Angles(kSphereRings / 2, math::kPi / 2, math::kPi);
  std::vector<float> theta = top, offset(top.size(), 0.5f);
  theta.insert(theta.end(), bottom.begin(), bottom.end());
  // resize fills only the new entries: the first nine stay at 0.5 and the nine of the lower half
  // get -0.5, which puts the tips at y = 1 and y = -1.
  offset.resize(theta.size(), -0.5f);
  b.Lathe(theta, offset, 0.5f);
}

void Cylinder(Builder& b) {
  // The side is a lathe of two rows on the equator, one at each end.
  b.Lathe({math::kPi / 2, math::kPi / 2}, {1.0f, -1.0f}, 0.5f);
  // The caps use the side's segment count so that their rims meet its edges without gaps.
  b.Cap(1.0f, 0.5f, true, kRoundSegments);
  b.Cap(-1.0f, 0.5f, false, kRoundSegments);
}

void Plane(Builder& b) {
  constexpr int kCells = 10;
  const Vec3 n(0, 1, 0);
  const uint32_t first = static_cast<uint32_t>(b.m.positions.size());
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j)
      b.Vertex({-5.0f + static_cast<float>(i), 0, -5.0f + static_cast<float>(j)}, n,
               {static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
  // Vertices were added with j running fastest, 11 for each i, so at(1, 0) is first + 11.
  auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (kCells + 1) + j); };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      // Along +Z then +X: Z x X is +Y, the plane's face.
      b.Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      b.Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
}

void Ring(Builder& b) {
  const Vec3 n(0, 1, 0);
  const uint32_t first = static_cast<uint32_t>(b.m.positions.size());
  for (int j = 0; j <= kDiscSegments; ++j) {
    float phi = 2.0f * math::kPi * static_cast<float>(j) / kDiscSegments;
    Vec3 dir(std::cos(phi), 0, std::sin(phi));
    float u = static_cast<float>(j) / kDiscSegments;
    // Inner and outer vertices alternate, hence the step of 2 in the indices below; u runs round
    // the ring and v from the hole outwards.
    b.Vertex(dir * kRingInner, n, {u, 0});
    b.Vertex(dir * 0.5f, n, {u, 1});
  }
  for (int j = 0; j < kDiscSegments; ++j) {
    uint32_t in0 = first + static_cast<uint32_t>(2 * j), out0 = in0 + 1;
    uint32_t in1 = in0 + 2, out1 = in0 + 3;
    b.Tri(in0, in1, out0);
    b.Tri(in1, out1, out0);
  }
}

void ComputeBounds(MeshData& m) {
  // Without vertices the bounds keep their zero defaults.
  if (m.positions.empty()) return;
  Vec3 lo = m.positions[0], hi = m.positions[0];
  for (const Vec3& p : m.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  m.boundsCenter = (lo + hi) * 0.5f;
  m.boundsExtents = (hi - lo) * 0.5f;
  // The radius comes from the farthest vertex, not from the box's corner: both are 0.87 for the
  // cube, but the sphere gets 0.5 although its box has the same size.
  float r2 = 0;
  for (const Vec3& p : m.positions) {
    Vec3 d = p - m.boundsCenter;
    r2 = std::max(r2, glm::dot(d, d));
  }
  m.boundsRadius = std::sqrt(r2);
}

}  // namespace

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
  static constexpr std::array<const char*, kPrimitiveMeshCount> kNames = {
      "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Disc", "Ring"};
  // A negative value turns into a huge unsigned one, so one comparison rejects both ends.
  auto i = static_cast<unsigned>(mesh);
  return i < kNames.size() ? kNames[i] : "Cube";
}

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
  Builder b;
  switch (mesh) {
    case PrimitiveMesh::Sphere:
      Sphere(b);
      break;
    case PrimitiveMesh::Capsule:
      Capsule(b);
      break;
    case PrimitiveMesh::Cylinder:
      Cylinder(b);
      break;
    case PrimitiveMesh::Plane:
      Plane(b);
      break;
    case PrimitiveMesh::Quad:
      // Y x X is -Z, so u has to point up and v right here; Face's own uvs would lie on their side
      // and are overwritten below.
      b.Face({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
      // Seen from the front, u runs right along +X and v up along +Y, so a
      // sprite reads the right way round.
      for (size_t i = 0; i < b.m.uvs.size(); ++i)
        b.m.uvs[i] = Vec2(b.m.positions[i].x + 0.5f, b.m.positions[i].y + 0.5f);
      break;
    case PrimitiveMesh::Disc:
      b.Cap(0, 0.5f, true, kDiscSegments);
      break;
    case PrimitiveMesh::Ring:
      Ring(b);
      break;
    case PrimitiveMesh::Cube:
    default:
      Cube(b);
      break;
  }
  ComputeBounds(b.m);
  // `b.m` is a member, not a local variable, so a plain return would copy the arrays.
  return std::move(b.m);
}

const MeshData& GetPrimitiveMesh(PrimitiveMesh mesh) {
  // A function-local static is initialised once even if several threads arrive together, and the
  // array is const, so returned references stay valid while the program runs.
  static const std::array<MeshData, kPrimitiveMeshCount> kMeshes = [] {
    std::array<MeshData, kPrimitiveMeshCount> out;
    for (int i = 0; i < kPrimitiveMeshCount; ++i)
      out[static_cast<size_t>(i)] = BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i));
    return out;
  }();
  auto i = static_cast<unsigned>(mesh);
  return kMeshes[i < kMeshes.size() ? i : 0];
}

}  // namespace engine
