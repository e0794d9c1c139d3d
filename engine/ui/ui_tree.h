#pragma once
// Walking a canvas: every graphic of its active subtree, depth first in
// sibling order (the draw order: later is on top), with its placement.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace ui_detail {
template <typename Fn>
void Walk(const Transform* t, const RectPlacement& parent, Fn& fn) {
  const GameObject* g = t->gameObject();
  if (!g->activeInHierarchy()) return;
  RectPlacement here = parent;
  if (const auto* rt = g->GetComponent<RectTransform>()) {
    const Vec3& s = t->localScale();
    here = RectTransform::PlaceChild(parent, *rt, Vec2{s.x, s.y});
  }
  for (const auto& c : g->components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->isActiveAndEnabled()) fn(*gr, here);
  for (const Transform* child : t->children()) Walk(child, here, fn);
}
}  // namespace ui_detail

// Calls fn(Graphic&, const RectPlacement&) for every drawn graphic of `canvas`.
template <typename Fn>
void ForEachGraphic(const Canvas& canvas, Fn&& fn) {
  const GameObject* g = canvas.gameObject();
  if (!g || !g->activeInHierarchy()) return;
  const RectPlacement root = canvas.RootPlacement();
  for (const auto& c : g->components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->isActiveAndEnabled()) fn(*gr, root);
  for (const Transform* child : g->transform()->children()) ui_detail::Walk(child, root, fn);
}

}  // namespace engine
