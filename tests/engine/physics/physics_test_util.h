/*
 * Builds collider descriptions in two stages, a shared helper for placement and filtering and one
 * builder per shape for its sizes, and a test may still change the result before adding it to a
 * world.
 */
#pragma once
// Small builders for collision-world tests.
#include "engine/physics/collision_world.h"

namespace engine::testing {

// Rotation is left at its default. A body of 0 means the collider has none.
inline ColliderDef PlacedDef(ShapeType type, glm::vec3 position, int layer, bool trigger,
                             uint32_t body, uint64_t userId) {
  ColliderDef d;
  d.shape.type = type;
  d.position = position;
  d.layer = layer;
  d.isTrigger = trigger;
  d.body = body;
  d.userId = userId;
  return d;
}

// size holds full edge lengths, so {4, 4, 1} at z = 10 has its near face at 9.5.
inline ColliderDef BoxDef(glm::vec3 position, glm::vec3 size, int layer = 0, bool trigger = false,
                          uint32_t body = 0, uint64_t userId = 0) {
  ColliderDef d = PlacedDef(ShapeType::Box, position, layer, trigger, body, userId);
  d.shape.size = size;
  return d;
}

inline ColliderDef SphereDef(glm::vec3 position, float radius, int layer = 0, bool trigger = false,
                             uint32_t body = 0, uint64_t userId = 0) {
  ColliderDef d = PlacedDef(ShapeType::Sphere, position, layer, trigger, body, userId);
  d.shape.radius = radius;
  return d;
}

inline ColliderDef CapsuleDef(glm::vec3 position, float radius, float height, int layer = 0,
                              bool trigger = false, uint32_t body = 0, uint64_t userId = 0) {
  ColliderDef d = PlacedDef(ShapeType::Capsule, position, layer, trigger, body, userId);
  d.shape.radius = radius;
  d.shape.height = height;
  return d;
}

}  // namespace engine::testing
