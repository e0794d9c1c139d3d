/*
 * Turns collider definitions into world-space shapes and answers overlap, distance and ray
 * questions about them. The Make functions fill the fields that the tests read: a box is a centre,
 * three axes and half extents, while a sphere or capsule is a segment from a to b with a radius, a
 * sphere having both ends at its centre. Each shape also gets an axis-aligned bound, which
 * ShapesOverlap checks first before choosing an exact test by shape kind. RayShape works on the
 * same fields. Nothing is kept between calls.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {

constexpr float kParallelEpsilon = 1e-6f;

float MaxComponent(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

void SegmentAabb(WorldShape& s) {
  glm::vec3 r(s.radius);
  s.aabbMin = glm::min(s.a, s.b) - r;
  s.aabbMax = glm::max(s.a, s.b) + r;
}

// Each world extent sums how far the three half edges reach along that axis. Half extents (1, 1,
// 1) turned 45 degrees about Y give about (1.414, 1, 1.414).
void BoxAabb(WorldShape& s) {
  glm::vec3 ext(0.0f);
  for (int j = 0; j < 3; ++j) ext += glm::abs(s.axes[j]) * s.half[j];
  s.aabbMin = s.center - ext;
  s.aabbMax = s.center + ext;
}

// The axes are orthonormal, so three dot products undo the rotation and lengths stay the same.
// Distances found in box space can therefore be compared with world radii.
glm::vec3 ToBoxLocal(const WorldShape& box, const glm::vec3& p) {
  glm::vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

// Zero inside the box or on its surface. With half (1, 1, 1), the point (3, 0, 2) exceeds it by
// (2, 0, 1), giving 5.
float PointAabbDistanceSq(const glm::vec3& p, const glm::vec3& half) {
  glm::vec3 excess = glm::max(glm::abs(p) - half, glm::vec3(0.0f));
  return glm::dot(excess, excess);
}

// Slab test of the segment p0 + t (p1 - p0), t in [0, 1], against a box at
// the origin.
bool SegmentHitsAabb(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& half) {
  glm::vec3 d = p1 - p0;
  float tmin = 0.0f, tmax = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Along this axis the segment hardly moves, so it is within the slab throughout or not at all,
    // and dividing by d[i] could overflow.
    if (std::abs(d[i]) < kParallelEpsilon) {
      if (std::abs(p0[i]) > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-half[i] - p0[i]) * inv;
    float t2 = (half[i] - p0[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

// Separating-axis test of two oriented boxes (15 axes). The epsilon on the
// absolute rotation keeps near-parallel edge pairs from inventing an axis.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // R holds B's axes as seen from A, and t below holds the centre offset in the same frame, so
      // each later test needs only a few products.
      R[i][j] = glm::dot(A.axes[i], B.axes[j]);
      AbsR[i][j] = std::abs(R[i][j]) + kParallelEpsilon;
    }
  glm::vec3 tw = B.center - A.center;
  float t[3] = {glm::dot(tw, A.axes[0]), glm::dot(tw, A.axes[1]), glm::dot(tw, A.axes[2])};
  const glm::vec3& a = A.half;
  const glm::vec3& b = B.half;
  float ra, rb;
  for (int i = 0; i < 3; ++i) {
    ra = a[i];
    rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    ra = a[0] * AbsR[0][i] + a[1] * AbsR[1][i] + a[2] * AbsR[2][i];
    rb = b[i];
    if (std::abs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
  }
  // The last nine axes are cross products of one edge of A with one of B. They are not normalised,
  // because both sides of the comparison scale alike.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool IsRound(const WorldShape& s) { return s.type != ShapeType::Box; }

// Needs a unit direction, since the quadratic is solved with a leading coefficient of 1. Only the
// near root counts, so a start inside the sphere is no hit. For a unit sphere at the origin and a
// ray from (-3, 0, 0) along +X, b is -3, cc is 8, disc is 1 and t is 2.
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t) {
  glm::vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc > 0.0f && b > 0.0f) return false;
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

}  // namespace

WorldShape MakeWorldShape(const ShapeDef& def, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale) {
  WorldShape s;
  s.type = def.type;
  glm::vec3 absScale = glm::abs(scale);
  // The offset uses the signed scale, so mirroring moves the centre to the other side, while the
  // sizes below use the absolute scale and never turn negative.
  s.center = position + rotation * (def.center * scale);
  s.axes = glm::mat3_cast(glm::normalize(rotation));
  switch (def.type) {
    case ShapeType::Box:
      s.half = glm::max(def.size, glm::vec3(0.0f)) * absScale * 0.5f;
      BoxAabb(s);
      break;
    case ShapeType::Sphere:
      // The largest scale component keeps the sphere round: radius 0.5 at scale (1, 2, 3) becomes
      // 1.5.
      s.radius = std::max(def.radius, 0.0f) * MaxComponent(absScale);
      s.a = s.b = s.center;
      SegmentAabb(s);
      break;
    case ShapeType::Capsule: {
      int dir = std::clamp(def.direction, 0, 2);
      s.direction = dir;
      float cross = std::max(absScale[(dir + 1) % 3], absScale[(dir + 2) % 3]);
      s.radius = std::max(def.radius, 0.0f) * cross;
      float height = std::max(def.height, 0.0f) * absScale[dir];
      // The height includes both caps. Height 2 and radius 0.5 leave a half segment of 0.5; if
      // scaling across the axis doubles the radius to 1, it drops to 0 and the capsule acts as a
      // sphere.
      s.halfSegment = std::max(height * 0.5f - s.radius, 0.0f);
      s.a = s.center - s.axes[dir] * s.halfSegment;
      s.b = s.center + s.axes[dir] * s.halfSegment;
      SegmentAabb(s);
      break;
    }
  }
  return s;
}

WorldShape MakeSphere(const glm::vec3& center, float radius) {
  WorldShape s;
  s.type = ShapeType::Sphere;
  s.center = s.a = s.b = center;
  s.radius = std::max(radius, 0.0f);
  SegmentAabb(s);
  return s;
}

// Takes half extents, unlike ShapeDef, whose full size MakeWorldShape halves.
WorldShape MakeBox(const glm::vec3& center, const glm::vec3& halfExtents,
                   const glm::quat& rotation) {
  WorldShape s;
  s.type = ShapeType::Box;
  s.center = center;
  s.axes = glm::mat3_cast(glm::normalize(rotation));
  s.half = glm::max(halfExtents, glm::vec3(0.0f));
  BoxAabb(s);
  return s;
}

float PointSegmentDistanceSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // Clamping picks the nearer end when the projection falls outside the segment. A zero-length
  // segment uses t = 0, which avoids dividing by zero.
  float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  glm::vec3 d = p - (a + ab * t);
  return glm::dot(d, d);
}

float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                               const glm::vec3& q1) {
  constexpr float kEps = 1e-12f;
  glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Solves for the closest points on the infinite lines, then clamps s. Parallel lines have no
      // single answer, so s starts at 0 and t follows from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When t leaves its range it is pinned to that end, and s must be solved again for the
      // pinned point or the distance would be too large.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  glm::vec3 d = (p0 + d1 * s) - (q0 + d2 * t);
  return glm::dot(d, d);
}

float PointBoxDistanceSq(const glm::vec3& p, const WorldShape& box) {
  return PointAabbDistanceSq(ToBoxLocal(box, p), box.half);
}

float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const WorldShape& box) {
  glm::vec3 l0 = ToBoxLocal(box, p0), l1 = ToBoxLocal(box, p1);
  if (SegmentHitsAabb(l0, l1, box.half)) return 0.0f;
  // The squared distance to a convex set is convex along a line, so a golden
  // section search finds its minimum; 48 rounds narrow the bracket to about
  // 1e-10 of the segment, far below float precision.
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0.0f, hi = 1.0f;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  auto f = [&](float t) { return PointAabbDistanceSq(l0 + (l1 - l0) * t, box.half); };
  float f1 = f(x1), f2 = f(x2);
  // Each round drops the part beyond the worse sample and reuses the better one, so it costs a
  // single new evaluation.
  for (int i = 0; i < 48; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  // The samples close in on an end without having to land on it, so both ends are measured too.
  return std::min({f1, f2, f(0.0f), f(1.0f)});
}

bool ShapesOverlap(const WorldShape& s, const WorldShape& t) {
  // The comparisons are strict here and in BoxBox, so shapes that just touch count as overlapping.
  for (int i = 0; i < 3; ++i)
    if (s.aabbMax[i] < t.aabbMin[i] || t.aabbMax[i] < s.aabbMin[i]) return false;
  if (IsRound(s) && IsRound(t)) {
    float r = s.radius + t.radius;
    return SegmentSegmentDistanceSq(s.a, s.b, t.a, t.b) <= r * r;
  }
  if (IsRound(s) || IsRound(t)) {
    const WorldShape& round = IsRound(s) ? s : t;
    const WorldShape& box = IsRound(s) ? t : s;
    float r2 = round.radius * round.radius;
    if (round.type == ShapeType::Sphere) return PointBoxDistanceSq(round.a, box) <= r2;
    return SegmentBoxDistanceSq(round.a, round.b, box) <= r2;
  }
  return BoxBox(s, t);
}

// The direction must be of unit length for the distance to be in world units. A ray that starts
// inside the shape does not hit it, and the outputs are written only when the result is true.
bool RayShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float& distance, glm::vec3& normal) {
  if (s.type == ShapeType::Box) {
    glm::vec3 o = ToBoxLocal(s, origin);
    glm::vec3 d{glm::dot(direction, s.axes[0]), glm::dot(direction, s.axes[1]),
                glm::dot(direction, s.axes[2])};
    float tmin = -INFINITY, tmax = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < kParallelEpsilon) {
        if (std::abs(o[i]) > s.half[i]) return false;
        continue;
      }
      float inv = 1.0f / d[i];
      float t1 = (-s.half[i] - o[i]) * inv;
      float t2 = (s.half[i] - o[i]) * inv;
      if (t1 > t2) std::swap(t1, t2);
      // The last slab entered is the face that was hit, so its axis is kept for the normal.
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    // axis < 0: the ray runs parallel to every face from inside the box.
    if (axis < 0 || tmin < 0.0f || tmin > maxDistance) return false;
    distance = tmin;
    // The normal opposes the ray: moving along +X enters through the -X face.
    normal = s.axes[axis] * (d[axis] > 0.0f ? -1.0f : 1.0f);
    return true;
  }

  // Sphere or capsule: skip it when the ray starts inside.
  if (PointSegmentDistanceSq(origin, s.a, s.b) < s.radius * s.radius) return false;
  float best = INFINITY;
  glm::vec3 bestNormal(0.0f);
  float t;
  if (RaySphere(s.a, s.radius, origin, direction, t) && t < best) {
    best = t;
    bestNormal = origin + direction * t - s.a;
  }
  if (s.halfSegment > 0.0f) {
    if (RaySphere(s.b, s.radius, origin, direction, t) && t < best) {
      best = t;
      bestNormal = origin + direction * t - s.b;
    }
    glm::vec3 u = (s.b - s.a) / (2.0f * s.halfSegment);
    glm::vec3 m = origin - s.a;
    // Removing the parts along the capsule's axis reduces the side wall to a ray against a circle.
    glm::vec3 dp = direction - u * glm::dot(direction, u);
    glm::vec3 mp = m - u * glm::dot(m, u);
    float A = glm::dot(dp, dp), B = glm::dot(mp, dp), C = glm::dot(mp, mp) - s.radius * s.radius;
    // A ray along the axis can only enter through a cap, and A would be a near-zero divisor.
    if (A > kParallelEpsilon) {
      float disc = B * B - A * C;
      if (disc >= 0.0f) {
        t = (-B - std::sqrt(disc)) / A;
        float along = glm::dot(m + direction * t, u);
        // The quadratic describes an endless cylinder, so a hit counts only between the segment's
        // ends; beyond them the cap spheres decide. The smallest t of the three wins.
        if (t >= 0.0f && t < best && along >= 0.0f && along <= 2.0f * s.halfSegment) {
          best = t;
          bestNormal = mp + dp * t;
        }
      }
    }
  }
  if (!(best <= maxDistance)) return false;
  distance = best;
  float len = glm::length(bestNormal);
  // With zero radius the hit point can lie on the segment itself, leaving no direction to
  // normalise, so the normal faces back along the ray.
  normal = len > 0.0f ? bestNormal / len : -direction;
  return true;
}

}  // namespace engine::physics
