#pragma once
// Whether a capsule or sphere collider stands on ground it can walk on: a
// short ray down the object's own up axis from just above the collider's
// bottom. Ground steeper than the slope limit does not count, and the
// allowed gap grows with the slope, as the round bottom meets a slope off
// its lowest point.
#include "engine/core/layer_mask.h"
#include "engine/physics/collider.h"

namespace Template::Scripts::Extensions {

class ColliderExtensionMethods {
 public:
  static bool IsGrounded(const engine::CapsuleCollider* capsule, float slopeLimit,
                         engine::LayerMask mask = engine::LayerMask::All());
  static bool IsGrounded(const engine::SphereCollider* sphere, float slopeLimit,
                         engine::LayerMask mask = engine::LayerMask::All());
};

}  // namespace Template::Scripts::Extensions
