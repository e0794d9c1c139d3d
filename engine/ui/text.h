#pragma once
// Text: a UI label. UTF-8 text in a font at a size, coloured, aligned nine
// ways in its rectangle, wrapped at its width, optionally shrunk or grown to
// fit (best fit). The layout is redone only when the text, the settings or
// the rectangle change.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
 public:
  enum class FontStyle { Normal, Bold };

  std::string text;            ///< UTF-8
  std::shared_ptr<Font> font;  ///< null: the default font of the style
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;  ///< [canvas units] [>0]
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1;  ///< [x line height]
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;  ///< [canvas units]
  int resizeTextMaxSize = 40;  ///< [canvas units]

  void SetText(std::string value) { text = std::move(value); }

  // The font used (the set one or the default); null when none can be loaded.
  const Font* ActiveFont() const;
  // Layout for the element's current rectangle (in its own units).
  const TextLayout& Layout();
  // Width of the text on one line at the set size.
  float preferredWidth();

  void Populate(UiMeshBuilder& mesh, const RectPlacement& placement) override;

  const char* TypeName() const override { return "Text"; }

 private:
  const TextLayout& LayoutFor(Vec2 size);
  TextSettings Settings() const;

  // What the cached layout was made from.
  struct Key {
    std::string text;
    const Font* font = nullptr;
    TextSettings settings;
    Vec2 size{-1, -1};
  };
  Key key_;
  std::vector<uint32_t> codepoints_;
  TextLayout layout_;
  bool laidOut_ = false;
};

}  // namespace engine
