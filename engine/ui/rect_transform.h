#pragma once
// RectTransform: where a UI element sits inside its parent's rectangle.
//
// The element's rectangle is worked out from the parent's: the anchors pick a
// box inside the parent (fractions 0..1 of its size), sizeDelta is what the
// element adds to that box, the pivot is the point of the element that sits at
// the anchors' reference point plus anchoredPosition. Units are canvas units
// (see canvas.h); +Y is up, the origin of a screen canvas is its lower left.
//
// The object's Transform contributes only its local scale (x, y), applied about
// the pivot, so scale and punch tweens of buttons and icons work; its position
// and rotation are not read by the UI. Layout is computed on demand from the
// parents, so an element moved under another parent is right at once.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Lower and left edges inside, upper and right edges outside, so that two
  // touching rectangles never both claim a point.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// An element's place in canvas units: its rectangle and the scale it is drawn at.
struct RectPlacement {
  Rect rect;          // lower-left corner and size as drawn, in the canvas's units
  Vec2 scale{1, 1};   // accumulated local scale of the element and its parents
  Vec2 localSize{0};  // rect size in the element's own units (rect.size / scale)
};

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin{0.5f, 0.5f};   ///< [0..1] lower-left anchor, fraction of the parent
  Vec2 anchorMax{0.5f, 0.5f};   ///< [0..1] upper-right anchor
  Vec2 pivot{0.5f, 0.5f};       ///< [0..1] fraction of the own rect
  Vec2 anchoredPosition{0, 0};  ///< [canvas units] pivot offset from the anchor point
  Vec2 sizeDelta{100, 100};     ///< [canvas units] size beyond the anchor box

  // The rectangle in the element's own space, relative to its pivot.
  Rect rect() const;
  // Where the element is on its canvas (the canvas's root rectangle for the
  // canvas object itself). Elements outside any canvas are laid out against a
  // zero-size parent at the origin.
  RectPlacement Placement() const;
  Rect CanvasRect() const { return Placement().rect; }

  // Child placement from the parent's (the layout step; exposed for the batcher).
  static RectPlacement PlaceChild(const RectPlacement& parent, const RectTransform& child,
                                  Vec2 childScale);

  // Sets the size along one axis, keeping the anchors: sizeDelta absorbs it.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetAnchoredPosition(Vec2 p) { anchoredPosition = p; }
  void SetSizeDelta(Vec2 s) { sizeDelta = s; }

  // The canvas this element is drawn on (the nearest one above it), or null.
  Canvas* FindCanvas() const;

  const char* TypeName() const override { return "RectTransform"; }
};

}  // namespace engine
