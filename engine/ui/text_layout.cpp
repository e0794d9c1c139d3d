/*
 * Turns code points into lines and placed glyphs. LayoutText settles the font size first, by
 * bisection under best fit, then calls Fits once more; the spans that call leaves behind are the
 * lines it places. BreakLines cuts the text into paragraphs and BreakParagraph wraps each one,
 * with widths from Measurer and heights from Metrics. Font measures are scaled by size /
 * Font::kBakeSize throughout, and y runs upwards from the rectangle's bottom.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kFitSlack = 1e-3f;  // canvas units a line may overshoot and still fit

struct Measurer {
  const Font& font;
  std::span<const uint32_t> text;
  float k;  // bake size -> wanted size

  // Pen advance of [begin, end) starting after `prev` (or at a line start).
  float Advance(uint32_t begin, uint32_t end) const {
    // Kerning is added only between glyphs inside the range. Whoever joins two ranges must add
    // Pair() for the seam, as BreakParagraph does.
    float x = 0;
    const GlyphInfo* prev = nullptr;
    for (uint32_t i = begin; i < end; ++i) {
      const GlyphInfo& g = font.Glyph(text[i]);
      if (prev) x += font.Kerning(*prev, g);
      x += g.advance;
      prev = &g;
    }
    return x * k;
  }
  float Pair(uint32_t left, uint32_t right) const {
    return font.Kerning(font.Glyph(text[left]), font.Glyph(text[right])) * k;
  }
  float Width(uint32_t i) const { return font.Glyph(text[i]).advance * k; }
};

struct Span {
  uint32_t begin, end;
  float width;
};

// Only the plain space is a place to wrap; a tab or a no-break space counts as part of a word.
bool IsSpace(uint32_t c) { return c == ' '; }

// Breaks one paragraph [p0, p1) into lines.
void BreakParagraph(const Measurer& m, uint32_t p0, uint32_t p1, bool wrap, float maxWidth,
                    std::vector<Span>& lines) {
  // [lineBegin, lineEnd) is the accepted part of the current line and j is where the next look
  // starts. Each pass weighs the spaces [j, ws) together with the word [ws, we).
  uint32_t lineBegin = p0, lineEnd = p0;
  float pen = 0;  // advance of [lineBegin, lineEnd)
  uint32_t j = p0;
  while (true) {
    uint32_t ws = j;
    while (ws < p1 && IsSpace(m.text[ws])) ++ws;
    uint32_t we = ws;
    while (we < p1 && !IsSpace(m.text[we])) ++we;
    // Trailing spaces stay out of the width, so they neither wrap nor shift an aligned line. An
    // empty paragraph also leaves here and still gets its one empty line below.
    if (ws == p1) break;  // only spaces left: they end the line
    // Spaces and word appended to the pen, kerning included.
    const float add =
        (lineEnd > lineBegin || j > lineBegin ? m.Pair(j - 1, j) : 0) + m.Advance(j, we);
    const bool lineEmpty = lineEnd == lineBegin;
    if (wrap && !lineEmpty && pen + add > maxWidth + kFitSlack) {
      lines.push_back({lineBegin, lineEnd, pen});
      // The next line starts at the word, so the spaces at a wrap belong to neither line.
      lineBegin = lineEnd = j = ws;
      pen = 0;
      continue;
    }
    if (wrap && lineEmpty && pen + add > maxWidth + kFitSlack) {
      // A word wider than the line: as many characters as fit (one at least).
      uint32_t k = j;
      float x = 0;
      while (k < we) {
        const float step = (k > j ? m.Pair(k - 1, k) : 0) + m.Width(k);
        // The k > ws test lets leading spaces and one character through whatever the width, so the
        // outer loop always moves on. With unkerned glyphs 10 wide and a width of 25, "abcde"
        // becomes "ab", "cd", "e".
        if (k > ws && x + step > maxWidth + kFitSlack) break;
        x += step;
        ++k;
      }
      lines.push_back({lineBegin, k, x});
      lineBegin = lineEnd = j = k;
      pen = 0;
      continue;
    }
    pen += add;
    lineEnd = j = we;
  }
  lines.push_back({lineBegin, lineEnd, pen});
}

void BreakLines(const Measurer& m, bool wrap, float maxWidth, std::vector<Span>& lines) {
  lines.clear();
  const auto n = static_cast<uint32_t>(m.text.size());
  uint32_t p0 = 0;
  // The extra pass at i == n closes the last paragraph, so empty text gives one line and "a\n"
  // gives two. A '\r' before the break is dropped.
  for (uint32_t i = 0; i <= n; ++i) {
    if (i == n || m.text[i] == '\n') {
      uint32_t p1 = i;
      if (p1 > p0 && m.text[p1 - 1] == '\r') --p1;
      BreakParagraph(m, p0, p1, wrap, maxWidth, lines);
      p0 = i + 1;
    }
  }
}

struct Metrics {
  float ascent, descent, lineHeight;
  float BlockHeight(size_t lines) const {
    return lines == 0 ? 0 : ascent + descent + static_cast<float>(lines - 1) * lineHeight;
  }
};

Metrics MetricsAt(const Font& font, int size, float spacing) {
  const float k = static_cast<float>(size) / Font::kBakeSize;
  return {font.ascent() * k, font.descent() * k,
          (font.ascent() + font.descent() + font.lineGap()) * k * spacing};
}

// Refills `lines` even when the answer is false, which LayoutText relies on. The width test also
// catches long lines when wrapping is off.
bool Fits(const Font& font, std::span<const uint32_t> text, const TextSettings& s, int size,
          Vec2 box, std::vector<Span>& lines) {
  const Measurer m{font, text, static_cast<float>(size) / Font::kBakeSize};
  BreakLines(m, s.horizontalOverflow == HorizontalWrapMode::Wrap, box.x, lines);
  const Metrics mt = MetricsAt(font, size, s.lineSpacing);
  if (mt.BlockHeight(lines.size()) > box.y + kFitSlack) return false;
  for (const Span& l : lines)
    if (l.width > box.x + kFitSlack) return false;
  return true;
}

}  // namespace

float MeasureLine(const Font& font, std::span<const uint32_t> text, int fontSize) {
  const Measurer m{font, text, static_cast<float>(fontSize) / Font::kBakeSize};
  return m.Advance(0, static_cast<uint32_t>(text.size()));
}

void LayoutText(const Font& font, std::span<const uint32_t> text, const TextSettings& s, Vec2 size,
                TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.width = out.height = 0;
  out.fits = true;
  std::vector<Span> lines;

  int fontSize = std::max(1, s.fontSize);
  if (s.bestFit) {
    // The largest size that fits, by bisection; the floor when none does.
    int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
    fontSize = lo;
    // Counts on smaller sizes fitting whenever a larger one does. From 10..40 it tries 25; if that
    // fits, 26..40 is left and 33 comes next.
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (Fits(font, text, s, mid, size, lines)) {
        fontSize = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  out.fontSize = fontSize;
  // The last size tried may not be the one chosen, so the lines are broken again at the final
  // size.
  out.fits = Fits(font, text, s, fontSize, size, lines);

  const float k = static_cast<float>(fontSize) / Font::kBakeSize;
  const Metrics mt = MetricsAt(font, fontSize, s.lineSpacing);
  // Truncation drops whole lines from the end. out.fits was judged on all of them and stays as it
  // is.
  size_t count = lines.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    while (count > 0 && mt.BlockHeight(count) > size.y + kFitSlack) --count;
  }
  const float blockHeight = mt.BlockHeight(count);
  out.height = blockHeight;

  // Depends on the order of TextAnchor: LowerCenter is 7, giving row 2 and column 1.
  const int row = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  const int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  // Upper edge of the block. For a block of 40 in a height of 100 it is 100, 70 or 40. A block
  // that is too tall spills downwards, both ways or upwards respectively.
  float top = size.y;
  if (row == 1) top = size.y - (size.y - blockHeight) * 0.5f;
  if (row == 2) top = blockHeight;

  for (size_t li = 0; li < count; ++li) {
    const Span& sp = lines[li];
    TextLine line;
    line.firstChar = sp.begin;
    line.charCount = sp.end - sp.begin;
    line.width = sp.width;
    line.baseline = top - mt.ascent - static_cast<float>(li) * mt.lineHeight;
    line.x = col == 0 ? 0 : col == 1 ? (size.x - sp.width) * 0.5f : size.x - sp.width;
    line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
    float x = line.x;
    const GlyphInfo* prev = nullptr;
    for (uint32_t i = sp.begin; i < sp.end; ++i) {
      const GlyphInfo& g = font.Glyph(text[i]);
      if (prev) x += font.Kerning(*prev, g) * k;
      // An invisible glyph adds no quad but still moves the pen, so glyphCount can be less than
      // charCount.
      if (g.visible)
        out.glyphs.push_back(
            {Rect{x + g.offset.x * k, line.baseline + g.offset.y * k, g.size.x * k, g.size.y * k},
             g.uv});
      x += g.advance * k;
      prev = &g;
    }
    line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
    out.width = std::max(out.width, sp.width);
    out.lines.push_back(line);
  }
}

}  // namespace engine
