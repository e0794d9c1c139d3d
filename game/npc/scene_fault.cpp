/*
 * Builds the text of a content fault: SceneFault names the scene file, component and field, and
 * takes the object's place in the hierarchy from ScenePathOf.
 */
#include "game/npc/scene_fault.h"

#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

std::string ScenePathOf(const engine::GameObject* g) {
  if (!g) return "none";
  std::string path = g->name();
  // Climbs from the parent to the root, putting each name in front: "Object" becomes
  // "Child/Object", then "Root/Child/Object".
  for (const engine::Transform* t = g->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

std::string SceneFault(const engine::Component& where, std::string_view field,
                       std::string_view message) {
  const engine::GameObject* g = where.gameObject();
  const engine::Scene* scene = g ? g->scene() : nullptr;
  const std::string file = scene && !scene->path().empty() ? scene->path() : "(built in code)";
  return fmt::format("{}: object \"{}\": component {}: field \"{}\": {}", file, ScenePathOf(g),
                     where.TypeName(), field, message);
}
