#pragma once
// "Parent/Child/Object": where an object sits in its scene, as fault lines
// name it (the scene file's own object paths).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

inline std::string ObjectPath(const GameObject* g) {
  if (!g) return {};
  std::string path = g->name();
  for (const Transform* t = g->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace engine
