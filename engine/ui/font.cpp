/*
 * Turns a TrueType file into one coverage atlas plus glyph metrics, and decodes UTF-8 into the
 * code points used to look those glyphs up. Load does all the baking up front with stb_truetype,
 * so Glyph is afterwards a table read or a binary search, while Kerning still reads the font data
 * kept in Impl. Default holds one shared regular and one shared bold font, loaded on first request
 * and replaceable through SetDefault. The last lines register Load with AssetDatabase as the
 * loader for the Font type.
 */
#include "engine/ui/font.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/assets/asset_database.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

// The rasteriser's functions stay private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kWhiteRows = 4;  // a white block in the top-left corner
// Must not drop below kWhiteRows, or the packer would overwrite the white block; at 6, rows 4 and
// 5 stay empty.
constexpr int kPackTop = 6;    // glyphs start below it, with a gap against filtering bleed

struct CodeRange {
  uint32_t first, last;  // inclusive
};
// What the game's labels can show: money, levels, names in Latin and
// Cyrillic scripts, arrows and stars on buttons.
constexpr std::array<CodeRange, 10> kRanges = {{
    {0x20, 0x7E},      // ASCII
    {0xA0, 0x17F},     // Latin-1, Latin Extended-A
    {0x391, 0x3C9},    // Greek
    {0x400, 0x45F},    // Cyrillic
    {0x2010, 0x2027},  // dashes, quotes, ellipsis
    {0x2030, 0x203A},  // per mille, guillemets
    {0x20A0, 0x20BF},  // currency signs
    {0x2190, 0x2195},  // arrows
    {0x2605, 0x2606},  // stars
    {0xFFFD, 0xFFFD},  // replacement character
}};

}  // namespace

// info points into bytes, so both live together and bytes must not change once stbtt_InitFont has
// run.
struct Font::Impl {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float scale = 0;  // font units -> pixels at kBakeSize
  bool kerning = false;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  auto font = std::make_shared<Font>();
  Impl& im = *font->impl_;
  if (std::string why; !ReadWholeFile(file, im.bytes, why)) {
    error = why == kNoSuchFile ? "cannot open the file" : "cannot read the file: " + why;
    return nullptr;
  }
  // A font file shorter than its table directory is not one we can trust
  // stb_truetype with: it reads offsets from the file without bounds checks.
  if (im.bytes.size() < 12 || stbtt_GetFontOffsetForIndex(im.bytes.data(), 0) < 0 ||
      !stbtt_InitFont(&im.info, im.bytes.data(), stbtt_GetFontOffsetForIndex(im.bytes.data(), 0))) {
    error = "not a TrueType font";
    return nullptr;
  }
  im.scale = stbtt_ScaleForPixelHeight(&im.info, kBakeSize);
  im.kerning = im.info.kern != 0 || im.info.gpos != 0;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&im.info, &asc, &desc, &gap);
  font->ascent_ = static_cast<float>(asc) * im.scale;
  // The font stores descent as a negative number; flipping the sign gives a positive distance
  // below the baseline.
  font->descent_ = static_cast<float>(-desc) * im.scale;
  font->lineGap_ = static_cast<float>(gap) * im.scale;

  // Bake every range into one coverage atlas.
  UiTexture& atlas = font->atlas_;
  atlas.width = atlas.height = kAtlasSize;
  atlas.channels = 1;
  atlas.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<std::vector<stbtt_packedchar>> packed(kRanges.size());
  std::vector<stbtt_pack_range> ranges(kRanges.size());
  for (size_t i = 0; i < kRanges.size(); ++i) {
    // Both ends are inclusive, hence the + 1: 0x20 to 0x7E gives 95 slots. ranges keeps raw
    // pointers into these vectors, so they must not be resized before packing ends.
    packed[i].resize(kRanges[i].last - kRanges[i].first + 1);
    ranges[i] = stbtt_pack_range{};
    ranges[i].font_size = kBakeSize;
    ranges[i].first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    ranges[i].num_chars = static_cast<int>(packed[i].size());
    ranges[i].chardata_for_range = packed[i].data();
  }
  // The top rows keep a white block, so plain images batch with text.
  for (int y = 0; y < kWhiteRows; ++y)
    for (int x = 0; x < kWhiteRows; ++x)
      atlas.pixels[static_cast<size_t>(y * kAtlasSize + x)] = 255;
  atlas.hasWhite = true;
  // The middle of the block, 2/1024 on both axes, so linear filtering there blends only white
  // texels.
  atlas.whiteUv = Vec2{kWhiteRows * 0.5f / kAtlasSize, kWhiteRows * 0.5f / kAtlasSize};
  // The packer is given a smaller picture that starts at row kPackTop. stbtt_PackBegin clears the
  // area it is given, so the white block survives only because it lies outside it.
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, atlas.pixels.data() + kPackTop * kAtlasSize, kAtlasSize,
                       kAtlasSize - kPackTop, kAtlasSize, 1, nullptr)) {
    error = "cannot start the glyph atlas";
    return nullptr;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  // Face 0 has to be the face info was initialised with, or glyph indices and packed shapes would
  // disagree. A zero result is not fatal: the font is still returned, after a warning.
  const int ok =
      stbtt_PackFontRanges(&pc, im.bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pc);
  if (!ok) LogWarning(fmt::format("UI: font {}: some glyphs did not fit the atlas", file.string()));

  font->direct_.assign(kDirect, GlyphInfo{});
  const float inv = 1.0f / kAtlasSize;
  for (size_t r = 0; r < kRanges.size(); ++r) {
    for (size_t k = 0; k < packed[r].size(); ++k) {
      const uint32_t cp = kRanges[r].first + static_cast<uint32_t>(k);
      // Index 0 means the font has no such glyph. The space is exempt both here and in Glyph, so
      // it never turns into '?'.
      const int index = stbtt_FindGlyphIndex(&im.info, static_cast<int>(cp));
      if (index == 0 && cp != 0x20) continue;  // the font lacks it: falls back to '?'
      const stbtt_packedchar& p = packed[r][k];
      GlyphInfo g;
      g.glyphIndex = index;
      g.advance = p.xadvance;
      g.size = Vec2{p.xoff2 - p.xoff, p.yoff2 - p.yoff};
      // stb_truetype measures y downwards from the baseline, so the bottom edge is negated: yoff
      // -30 and yoff2 8 give a height of 38 and a lower edge at -8.
      g.offset = Vec2{p.xoff, -p.yoff2};
      // Packed rows count from kPackTop, so it is added back to get rows of the whole atlas.
      g.uv = Rect{p.x0 * inv, (p.y0 + kPackTop) * inv, static_cast<float>(p.x1 - p.x0) * inv,
                  static_cast<float>(p.y1 - p.y0) * inv};
      g.visible = p.x1 > p.x0 && p.y1 > p.y0;
      if (cp < kDirect)
        font->direct_[cp] = g;
      else
        font->others_.emplace_back(cp, g);
    }
  }
  // Glyph's lower_bound needs this order; sorting here keeps it true however kRanges is arranged.
  std::sort(font->others_.begin(), font->others_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Has to follow the loop that fills direct_. If the font lacks '?', the fallback is an invisible
  // glyph with no advance.
  font->missing_ = font->direct_['?'];
  font->path_ = file.string();
  return font;
}

const GlyphInfo& Font::Glyph(uint32_t cp) const {
  if (cp < kDirect) {
    const GlyphInfo& g = direct_[cp];
    // Slots that baking skipped still have glyphIndex 0, which marks them as missing.
    return (g.glyphIndex != 0 || cp == 0x20) ? g : missing_;
  }
  auto it = std::lower_bound(others_.begin(), others_.end(), cp,
                             [](const auto& e, uint32_t v) { return e.first < v; });
  return (it != others_.end() && it->first == cp) ? it->second : missing_;
}

float Font::Kerning(const GlyphInfo& left, const GlyphInfo& right) const {
  // Glyph index 0 has no pairs to look up. Other results come in font units and are scaled to
  // pixels at kBakeSize, like the advances.
  if (!impl_->kerning || left.glyphIndex == 0 || right.glyphIndex == 0) return 0;
  return static_cast<float>(
             stbtt_GetGlyphKernAdvance(&impl_->info, left.glyphIndex, right.glyphIndex)) *
         impl_->scale;
}

namespace {
struct DefaultFonts {
  std::shared_ptr<Font> regular, bold;
  bool warnedRegular = false, warnedBold = false;
};
// Built on the first call, so it is ready even if another file's static initialisation asks for a
// font.
DefaultFonts& Defaults() {
  static DefaultFonts d;
  return d;
}
}  // namespace

std::shared_ptr<Font> Font::Default(bool bold) {
  DefaultFonts& d = Defaults();
  std::shared_ptr<Font>& slot = bold ? d.bold : d.regular;
  if (slot) return slot;
  bool& warned = bold ? d.warnedBold : d.warnedRegular;
  // A failed search is not repeated on every request; only SetDefault clears the flag.
  if (warned) return nullptr;
  const std::string rel = bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
  std::vector<std::filesystem::path> tries;
  if (AssetDatabase* db = AssetDatabase::Current()) tries.push_back(db->Resolve(rel));
  tries.push_back(std::filesystem::path("assets") / rel);
  std::string error;
  for (const auto& p : tries) {
    std::error_code ec;
    // With the error_code overload a failing check does not throw; the path just counts as absent.
    if (!std::filesystem::exists(p, ec)) continue;
    if ((slot = Load(p, error))) return slot;
    LogError(fmt::format("UI: cannot load font {}: {}", p.string(), error));
  }
  // error is filled only when a file existed but did not load, and that has been logged already.
  if (error.empty()) LogError(fmt::format("UI: font {} not found; texts stay empty", rel));
  warned = true;
  return nullptr;
}

// Passing null empties the slot and clears the flag, so the next Default searches the disk again.
void Font::SetDefault(std::shared_ptr<Font> font, bool bold) {
  DefaultFonts& d = Defaults();
  (bold ? d.bold : d.regular) = std::move(font);
  (bold ? d.warnedBold : d.warnedRegular) = false;
}

// The lead byte gives the length and the top bits, and each continuation byte adds six more: E2 82
// AC goes from 2 to 0x82 to 0x20AC. minimum is the smallest value that needs that length, which
// exposes overlong forms.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    uint32_t cp = 0;
    size_t len = 0;
    uint32_t minimum = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4, minimum = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool good = i + len <= n;
    for (size_t k = 1; good && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        good = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are malformed.
    if (good && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    // Only the lead byte is skipped, so the bytes after it are judged afresh: C0 80 is overlong
    // and yields two U+FFFD.
    if (!good) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
}

namespace {
// The initialiser runs for its side effect, the registration; the loader hands the font over as a
// type-erased pointer.
[[maybe_unused]] const bool kFontLoaderRegistered = AssetDatabase::RegisterLoader(
    std::type_index(typeid(Font)),
    [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
      return Font::Load(file, error);
    });
}  // namespace

}  // namespace engine
