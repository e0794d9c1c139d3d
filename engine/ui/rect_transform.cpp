/*
 * Computes UI rectangles on demand by walking from an element up to its topmost canvas and then
 * applying PlaceChild back down, one parent at a time. Nothing is cached, so each query costs a
 * walk of the whole parent chain.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vec2 LocalScale2(const Transform* t) {
  const Vec3& s = t->localScale();
  return {s.x, s.y};
}
}  // namespace

// Uses the unscaled size: 100 x 40 with a centred pivot gives (-50, -20, 100, 40).
Rect RectTransform::rect() const {
  RectPlacement p = Placement();
  return Rect{-pivot.x * p.localSize.x, -pivot.y * p.localSize.y, p.localSize.x, p.localSize.y};
}

// Anchors and offsets are in the parent's own units, so parent.scale converts them to canvas
// units. With an unscaled 200 x 100 parent at the origin, centred anchors, sizeDelta (100, 40),
// pivot (0, 0.5), anchoredPosition (10, 0) and childScale 2, the pivot lands at (110, 50) and the
// rectangle is (110, 10, 200, 80).
RectPlacement RectTransform::PlaceChild(const RectPlacement& parent, const RectTransform& child,
                                        Vec2 childScale) {
  const Vec2 parentLocal = parent.localSize;
  const Vec2 boxMin = parent.rect.min() + child.anchorMin * parentLocal * parent.scale;
  const Vec2 boxMax = parent.rect.min() + child.anchorMax * parentLocal * parent.scale;
  RectPlacement out;
  out.localSize = (child.anchorMax - child.anchorMin) * parentLocal + child.sizeDelta;
  out.scale = parent.scale * childScale;
  const Vec2 pivotAt =
      glm::mix(boxMin, boxMax, child.pivot) + child.anchoredPosition * parent.scale;
  const Vec2 drawn = out.localSize * out.scale;
  out.rect = Rect{pivotAt.x - child.pivot.x * drawn.x, pivotAt.y - child.pivot.y * drawn.y, drawn.x,
                  drawn.y};
  return out;
}

RectPlacement RectTransform::Placement() const {
  // The chain from the element up to its top canvas; objects without a
  // RectTransform on the way pass their parent's rectangle through.
  std::vector<const Transform*> chain;
  const Canvas* top = nullptr;
  size_t topIndex = 0;
  for (const Transform* t = transform(); t; t = t->parent()) {
    chain.push_back(t);
    if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
      // Overwritten at each canvas found, so the outermost one wins and nested canvases are laid
      // out like ordinary elements.
      top = c;
      topIndex = chain.size() - 1;
    }
  }
  RectPlacement p;
  size_t start = chain.size();
  if (top) {
    p = top->RootPlacement();
    start = topIndex;
  }
  // Runs from the outermost object inwards. The top canvas itself is left out, as RootPlacement
  // already covers it.
  for (size_t i = start; i-- > 0;) {
    const Transform* t = chain[i];
    if (const auto* rt = t->gameObject()->GetComponent<RectTransform>())
      p = PlaceChild(p, *rt, LocalScale2(t));
  }
  return p;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Transform* parent = transform()->parent();
  Vec2 parentSize{0};
  if (parent) {
    if (const auto* prt = parent->gameObject()->GetComponent<RectTransform>())
      parentSize = prt->Placement().localSize;
  }
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // Solves PlaceChild's localSize for sizeDelta: anchors 0 to 1 in a 300-wide parent and size 250
  // give -50. With stretched anchors the size still follows later changes of the parent.
  sizeDelta[i] = size - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

// Gives the nearest canvas, which under nested canvases is not the one Placement measures from.
Canvas* RectTransform::FindCanvas() const { return GetComponentInParent<Canvas>(true); }

TURF_REGISTER_COMPONENT(RectTransform, "RectTransform", Component) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
