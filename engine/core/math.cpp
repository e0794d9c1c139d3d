/*
 * Implements the rotation, vector and scalar helpers that share one set of conventions, with
 * degrees at the interface and radians only inside. Nothing here keeps state between calls; the
 * smoothing functions hand their running velocity back through a reference. The rotation builders
 * lean on Normalize returning zero for a degenerate vector, and the angle helpers lean on Repeat
 * for wrapping. Most of the branches keep divisions, acos and asin inside their valid ranges.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Normalize(axis);
  // Normalize gives zero for a tiny axis, so no axis means no rotation.
  if (glm::dot(n, n) < kEpsilon) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
  // Applied Z, then X, then Y: q = qy * qx * qz.
  return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
// Values within 1e-4 of a full turn become 0, so rounding noise never shows as 359.99997.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Vec3 EulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Solve R = Ry * Rx * Rz from the rotated axes:
  // forward = (cos x sin y, -sin x, cos x cos y), right.y = sin z cos x, up.y = cos z cos x.
  glm::mat3 m = glm::mat3_cast(q);
  Vec3 fwd = m * Forward();
  Vec3 up = m * Up();
  Vec3 right = m * Right();
  float sx = -fwd.y;  // sin(pitch)
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Beyond about 89.2 degrees of pitch, cos x is so small that both atan2 calls would work on
  // noise.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(fwd.x, fwd.z);
    z = std::atan2(right.y, up.y);
  } else {
    // Gimbal lock: put all of the roll into yaw.
    y = std::atan2(-right.z, right.x);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = Normalize(forwardIn);
  if (glm::dot(f, f) < kEpsilon) return Identity();
  // upIn need not be perpendicular to f: only its sideways product is used, and the true up is
  // rebuilt from f and r below.
  Vec3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < kEpsilon) {
    // Looking straight along up: keep world right as the right axis.
    r = Right();
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalize(from), b = Normalize(to);
  if (glm::dot(a, a) < kEpsilon || glm::dot(b, b) < kEpsilon) return Identity();
  float d = glm::dot(a, b);
  if (d > 1.0f - 1e-6f) return Identity();
  // For opposite vectors both 1 + d and the cross product vanish, so the half turn needs some
  // perpendicular axis. Right serves unless a lies along it, then Up does.
  if (d < -1.0f + 1e-6f) {
    Vec3 axis = glm::cross(Right(), a);
    if (glm::dot(axis, axis) < kEpsilon) axis = glm::cross(Up(), a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 c = glm::cross(a, b);
  // Normalising (1 + d, a x b) halves the angle without trigonometry. From Right to Up, d is 0 and
  // c is (0, 0, 1), which gives 90 degrees about Z.
  Quat q(1.0f + d, c.x, c.y, c.z);
  return glm::normalize(q);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b's sign makes the blend take the shorter way.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
         a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

float Angle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, and the cap keeps acos in range.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // The allowed share of the angle becomes the slerp factor: 30 of 90 degrees gives one third, and
  // the cap at 1 prevents overshoot.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

Vec3 Normalize(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0;
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

// The sign follows the side of the axis that the cross product falls on: Forward to Right about Up
// is +90. A zero product counts as positive.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -a : a;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // Returning target itself makes arrival exact, so callers can compare for equality.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Direction and length are blended separately. rel is the part of nb perpendicular to na, so na
// and rel span the plane of the turn; when both point the same way rel vanishes and na is kept
// instead of dividing by zero.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  Vec3 na = a / la, nb = b / lb;
  float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  Vec3 rel = nb - na * d;
  float rl = glm::length(rel);
  Vec3 dir = rl < 1e-6f ? na : na * std::cos(theta) + rel / rl * std::sin(theta);
  return dir * (la + (lb - la) * t);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float len = glm::length(v);
  return len > maxLength && len > 0 ? v / len * maxLength : v;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Follows a critically damped spring, so the caller must pass the same velocity variable back on
// each step. e approximates exp(-x). Going from 10 to 0 at rest with smoothTime 0.5 and dt 0.1,
// omega is 4, x is 0.4 and e is about 0.67, giving 9.38 and a velocity near -10.7.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees limits its speed; the goal is then moved to match.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has reached or crossed the real target from either side; it then lands
  // there and stops instead of swinging back.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  Vec3 goal = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  Vec3 out = goal + (change + temp) * e;
  // A positive product means out lies beyond the target, as seen from current.
  if (glm::dot(target - current, out - target) > 0) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : Vec3(0);
  }
  return out;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// floor rather than fmod makes negatives wrap upwards: Repeat(-30, 360) is 330. The clamp absorbs
// rounding at the ends.
float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Folds a double-length cycle: with length 2, t = 3 gives 2 - |3 - 2| = 1.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}
// Shortest signed turn, above -180 and up to 180: 350 to 10 gives 20, 10 to 350 gives -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aiming at current + d keeps the short way round, so results may leave 0 to 360: 350 towards 10
  // by 15 gives 365.
  return MoveTowards(current, current + d, maxDelta);
}
float LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}
bool Approximately(float a, float b) {
  // The tolerance scales with the larger value; the tiny floor lets two zeros pass the strict
  // comparison.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-45f * 8.0f);
}
float Round(float v) { return std::nearbyint(v); }  // default rounding mode: halves to even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

}  // namespace math
}  // namespace engine
