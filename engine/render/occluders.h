#pragma once
// Occluders: which renderers stand between the camera and something it must
// keep in view (the leader), for the camera to fade or cut them away.
//
// The test is geometric, on what is drawn rather than on colliders, so a roof,
// a hedge or a sign without a collider counts as much as a wall: the segment
// from `from` to `to`, thickened to a capsule of `radius`, against each mesh
// renderer's box (its primitive's bounds under its world matrix). Headless, no
// GL; the game decides how fast things fade (Renderer::fade).
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Renderer;
class RenderSystem;
class Transform;

struct OccluderQuery {
  Vec3 from{0};        ///< [m] the eye
  Vec3 to{0};          ///< [m] what must stay visible
  float radius = 0.5f;  ///< [m] [>=0] half the width of the view kept clear
  // Layers that may be cut away, judged by the renderer's nearest object
  // (itself or up its parents) that is not on "Default"; Default only when
  // no object up the chain has another layer (loose decorations).
  LayerMask layers = LayerMask::All();
  // Renderers under this transform (the leader's own body) never count.
  const Transform* ignore = nullptr;
  // People and cars never count when set: a renderer whose object, or one up
  // its parents, moves by itself (a character controller or a navigation
  // agent). They share the sides' layers with the barracks, which must fade.
  bool skipMovers = false;
};

// True when `object` or one of its parents carries a character controller or
// a navigation agent.
bool IsMover(const GameObject& object);

// The layer an object counts as: its own, else its nearest parent's that is
// not "Default" (a building's parts sit on Default under a "Building" root).
int OccluderLayer(const GameObject& object);

// True when the capsule of `q` passes through `r`'s box.
bool IsOccluding(const Renderer& r, const OccluderQuery& q);

// Appends to `out` (cleared first) every enabled mesh renderer of `system`
// that occludes, in the system's order. Allocates nothing once `out` has grown.
void FindOccluders(const RenderSystem& system, const OccluderQuery& q, std::vector<Renderer*>& out);

}  // namespace engine
