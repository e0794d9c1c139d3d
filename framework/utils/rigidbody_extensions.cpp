/*
 * Steers a rigid body through its velocity, an impulse, its constraints or a rotation target. Each
 * public function checks for a null body itself, and both Rotate forms then go through TurnBy,
 * which does not check.
 */
#include "framework/utils/rigidbody_extensions.h"

namespace Template::Scripts::Extensions {

namespace {

void TurnBy(engine::Rigidbody* rb, const engine::Quat& turn, engine::Space space) {
  engine::Quat now = rb->transform()->rotation();
  // The right-hand factor acts first: turn * now turns about the world axes, now * turn about the
  // body's own. Normalising stops rounding error from building up over repeated turns.
  rb->MoveRotation(glm::normalize(space == engine::Space::World ? turn * now : now * turn));
}

}  // namespace

void RigidbodyExtensionMethods::ChangeDirection(engine::Rigidbody* rb,
                                                const engine::Vec3& direction) {
  if (!rb) return;
  engine::Vec3 unit = engine::math::Normalize(direction);
  if (unit == engine::Vec3(0.0f)) return;
  // A velocity of (3, 0, 4) has speed 5, so a direction of (0, 0, 2) makes it (0, 0, 5).
  rb->SetVelocity(unit * glm::length(rb->Velocity()));
}

void RigidbodyExtensionMethods::Jump(engine::Rigidbody* rb, float force) {
  if (rb) rb->AddForce(rb->transform()->up() * force, engine::ForceMode::Impulse);
}

void RigidbodyExtensionMethods::FreezePosition(engine::Rigidbody* rb) {
  if (rb) rb->SetConstraints(engine::kFreezePosition);
}

void RigidbodyExtensionMethods::FreezeRotation(engine::Rigidbody* rb) {
  if (rb) rb->SetConstraints(engine::kFreezeRotation);
}

void RigidbodyExtensionMethods::FreezeAll(engine::Rigidbody* rb) {
  if (rb) rb->SetConstraints(engine::kFreezeAll);
}

void RigidbodyExtensionMethods::Rotate(engine::Rigidbody* rb, const engine::Vec3& eulerDegrees,
                                       engine::Space space) {
  if (rb) TurnBy(rb, engine::math::Euler(eulerDegrees), space);
}

void RigidbodyExtensionMethods::Rotate(engine::Rigidbody* rb, const engine::Vec3& axis,
                                       float degrees, engine::Space space) {
  if (!rb) return;
  engine::Vec3 unit = engine::math::Normalize(axis);
  // Without an axis there is no turn, and returning here leaves an earlier MoveRotation request in
  // place.
  if (unit == engine::Vec3(0.0f)) return;
  TurnBy(rb, engine::math::AngleAxis(degrees, unit), space);
}

}  // namespace Template::Scripts::Extensions
