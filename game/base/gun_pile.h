#pragma once
// A pile of guns is the children of its store point. A gun taken from it is
// destroyed only at the end of the frame, so counting and taking skip guns
// already on their way out: two takers in one step must not share a gun.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

inline int CountStoredGuns(const engine::Transform* store) {
  if (!store) return 0;
  int n = 0;
  for (const engine::Transform* child : store->children())
    if (!child->gameObject()->IsDestroyRequested()) ++n;
  return n;
}

// The gun on top that is still there to take; null when none is.
inline engine::GameObject* TopGun(const engine::Transform* store) {
  if (!store) return nullptr;
  const auto& children = store->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (!(*it)->gameObject()->IsDestroyRequested()) return (*it)->gameObject();
  return nullptr;
}
