#pragma once
// Graphic: a UI element that draws (Image, Text) and may take pointer hits.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color;  ///< multiplied into the picture; alpha 0 hides it but still takes hits
  bool raycastTarget = true;  ///< whether the pointer can hit it

  // Set by a Button's colour transition; multiplied with `color` when drawn.
  Color tint;

  Color DrawColor() const { return MultiplyColors(color, tint); }

  // Writes the graphic's triangles for its placement on the canvas.
  virtual void Populate(UiMeshBuilder& mesh, const RectPlacement& placement) = 0;

  // A raycast target that is switched on, on an object active in the hierarchy.
  bool TakesHits() const { return raycastTarget && isActiveAndEnabled(); }

  const char* TypeName() const override { return "Graphic"; }
};

}  // namespace engine
