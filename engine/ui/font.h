#pragma once
// Font: a TrueType font with a baked glyph atlas, for UI text.
//
// The atlas holds Latin (with Latin-1 and Extended-A), Greek, Cyrillic,
// general punctuation, currency signs, arrows and a few symbols, baked once at
// kBakeSize pixels and scaled for other sizes. A character outside these
// ranges draws as '?'. The metrics are the font's own, so layout is the same
// headless and windowed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_mesh.h"

namespace engine {

struct GlyphInfo {
  Rect uv;             // part of the atlas, v down
  Vec2 offset{0};      // lower-left corner from the pen on the baseline, at kBakeSize, y up
  Vec2 size{0};        // quad size at kBakeSize
  float advance = 0;   // at kBakeSize
  int glyphIndex = 0;  // the font's own index (kerning)
  bool visible = false;
};

class Font {
 public:
  static constexpr float kBakeSize = 40;  ///< [px] glyph height the atlas is baked at

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads and bakes a .ttf file; null with `error` set when it is not a usable font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error);

  // The font texts use when they name none: fonts/DejaVuSans.ttf (bold:
  // DejaVuSans-Bold.ttf) from the current asset database, else from
  // assets/fonts under the working directory. Null (logged once) if neither exists.
  static std::shared_ptr<Font> Default(bool bold = false);
  static void SetDefault(std::shared_ptr<Font> font, bool bold = false);

  // Glyph of a code point (the '?' glyph for ones the atlas lacks).
  const GlyphInfo& Glyph(uint32_t codepoint) const;
  // Kerning between two glyphs at kBakeSize (0 for fonts without kerning).
  float Kerning(const GlyphInfo& left, const GlyphInfo& right) const;
  // Line metrics at kBakeSize: ascent above the baseline, descent below it
  // (positive), gap between lines.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }

  const UiTexture& atlas() const { return atlas_; }
  const std::string& path() const { return path_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  UiTexture atlas_;
  static constexpr uint32_t kDirect = 0x500;
  std::vector<GlyphInfo> direct_;                       // code points below kDirect
  std::vector<std::pair<uint32_t, GlyphInfo>> others_;  // sorted by code point
  GlyphInfo missing_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::string path_;
};

// Decodes UTF-8 into code points; a malformed sequence becomes U+FFFD and
// decoding goes on with the next byte.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine
