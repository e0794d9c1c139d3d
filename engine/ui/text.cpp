/*
 * Lays out a label's text and turns the placed glyphs into textured quads. Populate and Layout
 * both go through LayoutFor, which keeps the last layout along with the key it was made from. The
 * layout is in the element's own units; the canvas scale enters only as Populate writes the quads,
 * so a new scale with the same local size needs no new layout.
 */
#include "engine/ui/text.h"

#include "engine/assets/field_codec.h"
#include "engine/ui/rect_transform.h"

TURF_ENUM_NAMES(engine::Text::FontStyle, "Normal", "Bold");
TURF_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
TURF_ENUM_NAMES(engine::HorizontalWrapMode, "Wrap", "Overflow");
TURF_ENUM_NAMES(engine::VerticalWrapMode, "Truncate", "Overflow");

namespace engine {

namespace {
// Part of the cache check in LayoutFor. A setting left out here could change and still get the old
// layout back, so a new TextSettings field belongs both here and in Settings().
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.alignment == b.alignment &&
         a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
         a.lineSpacing == b.lineSpacing && a.bestFit == b.bestFit && a.minSize == b.minSize &&
         a.maxSize == b.maxSize;
}
}  // namespace

// fontStyle only picks between the default fonts; once a font is set, it has no effect here.
const Font* Text::ActiveFont() const {
  if (font) return font.get();
  return Font::Default(fontStyle == FontStyle::Bold).get();
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  return s;
}

const TextLayout& Text::LayoutFor(Vec2 size) {
  const Font* f = ActiveFont();
  const TextSettings s = Settings();
  // The font is compared by address, and the string last, so its characters are read only when the
  // rest matches.
  if (laidOut_ && key_.font == f && key_.size == size && SameSettings(key_.settings, s) &&
      key_.text == text)
    return layout_;
  key_.text = text;
  key_.font = f;
  key_.settings = s;
  key_.size = size;
  // Set before the font check, so a missing font caches an empty layout under a null key; it is
  // redone once ActiveFont() returns a font.
  laidOut_ = true;
  layout_ = TextLayout{};
  if (!f) return layout_;
  DecodeUtf8(text, codepoints_);
  LayoutText(*f, codepoints_, s, size, layout_);
  return layout_;
}

const TextLayout& Text::Layout() {
  const auto* rt = GetComponent<RectTransform>();
  return LayoutFor(rt ? rt->Placement().localSize : Vec2{0, 0});
}

// Line breaks in the text do not split it here, and best fit is ignored.
float Text::preferredWidth() {
  const Font* f = ActiveFont();
  if (!f) return 0;
  std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  return MeasureLine(*f, cps, fontSize);
}

void Text::Populate(UiMeshBuilder& mesh, const RectPlacement& placement) {
  const TextLayout& l = LayoutFor(placement.localSize);
  // LayoutFor has just stored the font these glyphs came from, so the atlas matches their uv.
  const Font* f = key_.font;
  if (!f || l.glyphs.empty()) return;
  mesh.SetTexture(&f->atlas());
  const uint32_t c = PackColor(DrawColor());
  const Vec2 origin = placement.rect.min();
  const Vec2 s = placement.scale;
  for (const PlacedGlyph& g : l.glyphs) {
    mesh.AddQuad(Rect{origin.x + g.quad.x * s.x, origin.y + g.quad.y * s.y, g.quad.width * s.x,
                      g.quad.height * s.y},
                 g.uv, c);
  }
}

TURF_REGISTER_COMPONENT(Text, "Text", Graphic) {
  t.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontStyle", &Text::fontStyle)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace engine
