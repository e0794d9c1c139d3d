#pragma once
// TextOutline: a dark edge round the glyphs of the Text on the same object, so
// that a label reads on a bright floor, a white wall or a green lawn alike.
//
// It draws the text's own layout again at eight offsets in its colour. Put it
// before the Text in the object's components: graphics of one object draw in
// component order, so the edge lies under the glyphs.
#include "engine/ui/graphic.h"

namespace engine {

class TextOutline : public Graphic {
 public:
  TextOutline() { color = Color{0.05f, 0.06f, 0.1f, 0.9f}; raycastTarget = false; }

  float width = 3;  ///< [canvas units] [0..64] how far the edge reaches past the glyphs

  void Populate(UiMeshBuilder& mesh, const RectPlacement& placement) override;

  const char* TypeName() const override { return "TextOutline"; }
};

}  // namespace engine
