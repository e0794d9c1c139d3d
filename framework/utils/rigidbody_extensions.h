#pragma once
// Steering helpers on rigid bodies. Null bodies are ignored.
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace Template::Scripts::Extensions {

class RigidbodyExtensionMethods {
 public:
  // Same speed, along `direction`. A zero direction has none to point at, so
  // the velocity is left as it was rather than dropped to a stop.
  static void ChangeDirection(engine::Rigidbody* rb, const engine::Vec3& direction);
  // An impulse of `force` along the body's own up.
  static void Jump(engine::Rigidbody* rb, float force);

  // These replace the body's constraints, they do not add to them.
  static void FreezePosition(engine::Rigidbody* rb);
  static void FreezeRotation(engine::Rigidbody* rb);
  static void FreezeAll(engine::Rigidbody* rb);

  // Turns the body by Euler degrees, or by `degrees` about `axis`, through
  // MoveRotation: the turn lands at the next physics step, so a second turn
  // asked for before that step replaces the first instead of adding to it.
  static void Rotate(engine::Rigidbody* rb, const engine::Vec3& eulerDegrees,
                     engine::Space space = engine::Space::Self);
  static void Rotate(engine::Rigidbody* rb, const engine::Vec3& axis, float degrees,
                     engine::Space space = engine::Space::Self);
};

}  // namespace Template::Scripts::Extensions
