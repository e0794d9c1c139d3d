/*
 * Builds an edge from shifted copies of a sibling label's glyphs. It borrows that label's layout
 * and font atlas, so wrapping, best fit and truncation match the label, and it draws nothing when
 * the label is missing, inactive or has no glyphs.
 */
#include "engine/ui/text_outline.h"

#include <array>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace engine {

void TextOutline::Populate(UiMeshBuilder& mesh, const RectPlacement& placement) {
  Text* text = GetComponent<Text>();
  if (!text || !text->isActiveAndEnabled() || width <= 0) return;
  const Font* font = text->ActiveFont();
  if (!font) return;
  const TextLayout& l = text->Layout();
  if (l.glyphs.empty()) return;
  mesh.SetTexture(&font->atlas());
  // The edge fades with the label, so a fading pop-up loses both together.
  Color c = DrawColor();
  c.a *= text->DrawColor().a;
  const uint32_t packed = PackColor(c);
  const Vec2 origin = placement.rect.min();
  const Vec2 s = placement.scale;
  // About 1/√2, so the diagonal copies lie as far out as the straight ones: a width of 3 moves
  // them 2.12 along each axis.
  const float d = 0.7071f;
  const std::array<Vec2, 8> dirs = {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1},
                                    Vec2{d, d}, Vec2{-d, d}, Vec2{d, -d}, Vec2{-d, -d}};
  for (const Vec2 dir : dirs) {
    const Vec2 off = dir * width;
    for (const PlacedGlyph& g : l.glyphs)
      mesh.AddQuad(Rect{origin.x + (g.quad.x + off.x) * s.x, origin.y + (g.quad.y + off.y) * s.y,
                        g.quad.width * s.x, g.quad.height * s.y},
                   g.uv, packed);
  }
}

TURF_REGISTER_COMPONENT(TextOutline, "TextOutline", Graphic) {
  t.Field("width", &TextOutline::width, {0, 64});  ///< [canvas units] [0..64]
}

}  // namespace engine
