#pragma once
// Text layout: lines, wrapping, alignment and best fit, with no drawing, so it
// runs headless and is what tests look at.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/font.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  int fontSize = 14;  ///< [canvas units] [>0]
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  // Overflow by default: a label whose rectangle came out a little short
  // still shows, rather than vanishing.
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1;  ///< [x line height]
  bool bestFit = false;   ///< largest size in [min, max] that fits
  int minSize = 10;       ///< [canvas units] best fit's floor
  int maxSize = 40;       ///< [canvas units] best fit's ceiling
};

struct PlacedGlyph {
  Rect quad;  // from the layout rectangle's lower-left corner, y up
  Rect uv;
};

struct TextLine {
  uint32_t firstChar = 0, charCount = 0;    // code points of the input (trailing spaces excluded)
  uint32_t firstGlyph = 0, glyphCount = 0;  // entries of `glyphs`
  float x = 0;                              // pen start
  float width = 0;                          // pen advance over the line
  float baseline = 0;                       // from the rectangle's bottom
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  int fontSize = 0;  // the size used (best fit may change it)
  float height = 0;  // of the block of lines
  float width = 0;   // of the widest line
  bool fits = true;  // the block fits the rectangle
};

// Lays `text` out in a rectangle of `size`. Line breaks: '\n' always; with
// wrapping, at spaces, and inside a word that is wider than the line.
void LayoutText(const Font& font, std::span<const uint32_t> text, const TextSettings& settings,
                Vec2 size, TextLayout& out);

// The width a single unwrapped line of `text` takes at `fontSize`.
float MeasureLine(const Font& font, std::span<const uint32_t> text, int fontSize);

}  // namespace engine
