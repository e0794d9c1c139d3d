/*
 * Destroys or re-parents the direct children of a transform; the GameObject forms look up the
 * transform and forward to the Transform forms.
 */
#include "framework/utils/component_extensions.h"

#include <vector>

#include "engine/core/runtime.h"

namespace Template::Scripts::Extensions {

void ComponentExtensions::DestroyChildrens(engine::Transform* t) {
  if (!t) return;
  // The live list can be walked without a copy, since destroyed children stay in it until the
  // frame ends.
  for (engine::Transform* child : t->children()) engine::Destroy(child->gameObject());
}

void ComponentExtensions::DestroyChildrens(engine::GameObject* g) {
  if (g) DestroyChildrens(g->transform());
}

void ComponentExtensions::MoveChildrens(engine::Transform* from, engine::Transform* to) {
  if (!from || from == to) return;
  // A copy: each re-parent edits the list being walked.
  const std::vector<engine::Transform*> children = from->children();
  for (engine::Transform* child : children) child->SetParent(to);
}

void ComponentExtensions::MoveChildrens(engine::GameObject* from, engine::GameObject* to) {
  // A null `to` is passed on as a null parent, not refused.
  if (from) MoveChildrens(from->transform(), to ? to->transform() : nullptr);
}

}  // namespace Template::Scripts::Extensions
