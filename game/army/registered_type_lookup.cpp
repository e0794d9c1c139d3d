/*
 * Resolves the type name once, then walks the subtree comparing registered types, so an
 * unregistered name ends the search before any object is visited.
 */
#include "game/army/registered_type_lookup.h"

#include "engine/assets/type_registry.h"

namespace {
engine::GameObject* Search(engine::GameObject* g, const engine::TypeInfo& wanted) {
  const auto& registry = engine::TypeRegistry::Instance();
  for (const auto& c : g->components()) {
    const engine::TypeInfo* info = registry.Of(*c);
    // A component unknown to the registry gives null info and is passed over.
    if (info && info->IsA(wanted.type)) return g;
  }
  for (engine::Transform* child : g->transform()->children())
    if (engine::GameObject* found = Search(child->gameObject(), wanted)) return found;
  return nullptr;
}
}  // namespace

engine::GameObject* FindDescendantCarrying(engine::GameObject* root, std::string_view typeName) {
  if (!root) return nullptr;
  const engine::TypeInfo* wanted = engine::TypeRegistry::Instance().Find(typeName);
  return wanted ? Search(root, *wanted) : nullptr;
}
