#include "framework/utils/grounding_probe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace Template::Scripts::Extensions {

using engine::Vec3;

namespace {

// Degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(const Vec3& a, const Vec3& b) {
  double denominator = std::sqrt(static_cast<double>(glm::dot(a, a)) * glm::dot(b, b));
  if (denominator < 1e-15) return 0.0f;
  double c = std::clamp(static_cast<double>(glm::dot(a, b)) / denominator, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

// The first hit down the ray that is not the probing collider itself. The
// collider normally contains the ray's start and is not hit, but its copy in
// the collision world lags a transform moved since the last physics step, and
// that stale copy must not count as ground.
bool CastPastSelf(const engine::Collider* self, Vec3 origin, const Vec3& direction,
                  float maxDistance, engine::LayerMask mask, engine::RaycastHit& hit) {
  constexpr float kStepPast = 1e-3f;  // [m] into the stale copy, so it no longer blocks
  float travelled = 0.0f;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!engine::Physics::Raycast(origin, direction, hit, maxDistance - travelled, mask))
      return false;
    if (hit.collider != self) {
      hit.distance += travelled;
      return true;
    }
    travelled += hit.distance + kStepPast;
    if (travelled >= maxDistance) return false;
    origin = hit.point + direction * kStepPast;
  }
  return false;
}

bool Probe(const engine::Collider* c, const Vec3& localBottom, float localRadius, float slopeLimit,
           engine::LayerMask mask) {
  const engine::Transform* t = c->gameObject()->transform();
  Vec3 bottom = t->TransformPoint(localBottom);
  float radius = glm::length(t->TransformVector(Vec3(localRadius, 0.0f, 0.0f)));
  Vec3 up = t->up();
  engine::RaycastHit hit;
  if (!CastPastSelf(c, bottom + up * 0.01f, -up, radius * 5.0f, mask, hit)) return false;
  float angle = AngleBetween(hit.normal, up);
  if (!(angle < slopeLimit)) return false;
  float allowed = radius / std::cos(angle * engine::math::kDeg2Rad) - radius + 0.02f;
  return hit.distance < allowed;
}

}  // namespace

bool ColliderExtensionMethods::IsGrounded(const engine::CapsuleCollider* capsule, float slopeLimit,
                                          engine::LayerMask mask) {
  if (!capsule) return false;
  float length = std::max(capsule->height, capsule->radius * 2.0f);
  return Probe(capsule, capsule->center - engine::math::Up() * (length * 0.5f), capsule->radius,
               slopeLimit, mask);
}

bool ColliderExtensionMethods::IsGrounded(const engine::SphereCollider* sphere, float slopeLimit,
                                          engine::LayerMask mask) {
  if (!sphere) return false;
  return Probe(sphere, sphere->center - engine::math::Up() * sphere->radius, sphere->radius,
               slopeLimit, mask);
}

}  // namespace Template::Scripts::Extensions
