/*
 * Lays out short strings with the test font and checks the lines, positions and sizes that come
 * back, then covers UTF-8 decoding, the Text component and refused font files. The fixture turns a
 * string into code points and hands them to LayoutText, and the expected widths and heights come
 * from the same font's own measurements instead of fixed pixel numbers. Positions are read on a
 * y-up rectangle whose origin is its lower-left corner.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "tests/param_name.h"
#include "ui_test_util.h"

namespace {

using engine::TextAnchor;
using engine::TextLayout;
using engine::TextSettings;
using engine::Vec2;

class TextLayoutTest : public testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so the helpers below can dereference font
  // without checking it.
  void SetUp() override { ASSERT_TRUE(font) << "assets/fonts/DejaVuSans.ttf did not load"; }

  TextLayout Lay(const std::string& s, TextSettings settings, Vec2 size) {
    std::vector<uint32_t> cps;
    engine::DecodeUtf8(s, cps);
    TextLayout out;
    engine::LayoutText(*font, cps, settings, size, out);
    return out;
  }
  float Width(const std::string& s, int size) {
    std::vector<uint32_t> cps;
    engine::DecodeUtf8(s, cps);
    return engine::MeasureLine(*font, cps, size);
  }
  // LayoutText sees only code points, so firstChar and charCount count those, while substr counts
  // bytes. The two agree for ASCII alone, so pass only ASCII strings here.
  std::vector<std::string> LineTexts(const std::string& s, const TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(s.substr(line.firstChar, line.charCount));
    return out;
  }

  std::shared_ptr<engine::Font> font = ui_test::TestFont();
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  // 26 characters with 4 spaces among them, so 22 glyphs are expected.
  const std::string s = "CAPACITY 12 OF 40 SOLDIERS";
  TextSettings t;
  t.fontSize = 20;
  // One unit of slack keeps rounding from pushing OF to the next line, yet is too little for
  // another word. The space at the break belongs to neither expected line.
  const float w = Width("CAPACITY 12 OF", 20) + 1;
  TextLayout l = Lay(s, t, {w, 200});
  EXPECT_EQ(LineTexts(s, l), (std::vector<std::string>{"CAPACITY 12 OF", "40 SOLDIERS"}));
  for (const auto& line : l.lines) EXPECT_LE(line.width, w);
  // Spaces draw nothing: every glyph is a letter or digit.
  EXPECT_EQ(l.glyphs.size(), s.size() - 4);
}

TEST_F(TextLayoutTest, BreaksAWordWiderThanTheLine) {
  TextSettings t;
  t.fontSize = 20;
  const std::string s = "MMMMMMMMMM";
  // Room for three letters but not four, and no space to break at, so the word itself has to be
  // split.
  const float w = Width("MMM", 20) + 0.5f;
  TextLayout l = Lay(s, t, {w, 500});
  ASSERT_EQ(l.lines.size(), 4u);  // 3 + 3 + 3 + 1
  EXPECT_EQ(l.lines[3].charCount, 1u);
}

TEST_F(TextLayoutTest, NewlinesAlwaysBreakAndOverflowKeepsLongLines) {
  TextSettings t;
  t.fontSize = 20;
  t.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  const std::string s = "LEVEL 12 COMPLETE\r\nNEXT";
  // The rectangle is far narrower than the first line, so a break at a space would show up at
  // once. The expected texts also require that the carriage return ends up in neither line.
  TextLayout l = Lay(s, t, {10, 500});
  EXPECT_EQ(LineTexts(s, l), (std::vector<std::string>{"LEVEL 12 COMPLETE", "NEXT"}));
  EXPECT_GT(l.lines[0].width, 10);
  EXPECT_FALSE(l.fits);
}

struct AlignCase {
  TextAnchor anchor;
  int col, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TextAlignment : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheRectangle) {
  TextSettings t;
  t.fontSize = 30;
  t.alignment = GetParam().anchor;
  const Vec2 box{400, 300};
  TextLayout l = Lay("$120", t, box);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& line = l.lines[0];
  const float wantX = GetParam().col == 0   ? 0
                      : GetParam().col == 1 ? (box.x - line.width) / 2
                                            : box.x - line.width;
  EXPECT_NEAR(line.x, wantX, 1e-3f);
  // Font metrics are in units of the bake size, so they are scaled to the font size. The 30 must
  // match t.fontSize above.
  const float ascent = font->ascent() * 30 / engine::Font::kBakeSize;
  const float descent = font->descent() * 30 / engine::Font::kBakeSize;
  const float top = line.baseline + ascent, bottom = line.baseline - descent;
  const float wantTop = GetParam().row == 0   ? box.y
                        : GetParam().row == 1 ? (box.y + (top - bottom)) / 2
                                              : top - bottom;
  EXPECT_NEAR(top, wantTop, 1e-3f);
  // Glyph quads sit where the line says.
  EXPECT_GE(l.glyphs.front().quad.x, line.x - 2);
  // The two units at either end allow a glyph quad to stick out a little past the measured line.
  EXPECT_LE(l.glyphs.back().quad.x + l.glyphs.back().quad.width, line.x + line.width + 2);
}

INSTANTIATE_TEST_SUITE_P(NineWays, TextAlignment,
                         testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0},
                                         AlignCase{TextAnchor::UpperCenter, 1, 0},
                                         AlignCase{TextAnchor::UpperRight, 2, 0},
                                         AlignCase{TextAnchor::MiddleLeft, 0, 1},
                                         AlignCase{TextAnchor::MiddleCenter, 1, 1},
                                         AlignCase{TextAnchor::MiddleRight, 2, 1},
                                         AlignCase{TextAnchor::LowerLeft, 0, 2},
                                         AlignCase{TextAnchor::LowerCenter, 1, 2},
                                         AlignCase{TextAnchor::LowerRight, 2, 2}),
                         [](const auto& p) {
                           // Test names must be unique and free of punctuation; MiddleRight
                           // becomes Col2Row1.
                           return "Col" + std::to_string(p.param.col) + "Row" +
                                  std::to_string(p.param.row);
                         });

TEST_F(TextLayoutTest, CentredLinesOfABlockEachCentre) {
  TextSettings t;
  t.fontSize = 20;
  t.alignment = TextAnchor::MiddleCenter;
  const std::string s = "WIDE LINE HERE\nX";
  TextLayout l = Lay(s, t, {300, 200});
  ASSERT_EQ(l.lines.size(), 2u);
  // Each line is centred by its own width on 300 / 2 = 150. Centring the block and sharing one
  // left edge would put the short X well off it.
  EXPECT_NEAR(l.lines[0].x + l.lines[0].width / 2, 150, 1e-3f);
  EXPECT_NEAR(l.lines[1].x + l.lines[1].width / 2, 150, 1e-3f);
  EXPECT_GT(l.lines[0].baseline, l.lines[1].baseline);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextSettings t;
  t.bestFit = true;
  t.minSize = 8;
  t.maxSize = 80;
  // Keeps the number on one line so that width alone sets the size. With wrapping, a larger size
  // could fit by breaking at the spaces.
  t.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  const std::string s = "1 250 000";
  const float w = 200;
  TextLayout l = Lay(s, t, {w, 1000});
  // The two checks pin the size from both sides: this one fits and the next whole size does not.
  EXPECT_LE(Width(s, l.fontSize), w);
  EXPECT_GT(Width(s, l.fontSize + 1), w);
  EXPECT_TRUE(l.fits);
  // Nothing fits: the floor, reported as not fitting.
  TextLayout tiny = Lay(s, t, {5, 5});
  EXPECT_EQ(tiny.fontSize, 8);
  EXPECT_FALSE(tiny.fits);
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheRectangle) {
  TextSettings t;
  t.fontSize = 20;
  t.verticalOverflow = engine::VerticalWrapMode::Truncate;
  // Height of a single line at size 20. The extra unit given to the box below lets A in but leaves
  // no room for B.
  const float oneLine = (font->ascent() + font->descent()) * 20 / engine::Font::kBakeSize;
  TextLayout l = Lay("A\nB\nC", t, {100, oneLine + 1});
  EXPECT_EQ(l.lines.size(), 1u);
  t.verticalOverflow = engine::VerticalWrapMode::Overflow;
  EXPECT_EQ(Lay("A\nB\nC", t, {100, oneLine + 1}).lines.size(), 3u);
}

// The malformed input is written as two literals because b is a hex digit and would otherwise be
// read as part of the escape before it.
TEST(Utf8, DecodesAndReplacesMalformedSequences) {
  std::vector<uint32_t> cps;
  // Covers sequences of one, two, three and four bytes in turn.
  engine::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", cps);  // a é € 😀
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
  // Truncated, overlong, a surrogate, a stray continuation byte.
  engine::DecodeUtf8(
      "\xE2\x82"
      "b\xC0\xAF\xED\xA0\x80\x80",
      cps);
  // How many replacements a bad sequence yields is left open; only a lower bound is checked.
  ASSERT_GE(cps.size(), 4u);
  EXPECT_EQ(cps[0], 0xFFFDu);
  EXPECT_NE(std::find(cps.begin(), cps.end(), uint32_t{'b'}), cps.end());
  // The vector still held the first string's characters when it was passed in again, so this also
  // fails if DecodeUtf8 appends instead of replacing.
  for (uint32_t c : cps) EXPECT_TRUE(c == 'b' || c == 0xFFFD) << c;
}

TEST_F(TextLayoutTest, UnknownCharactersDrawAsQuestionMarks) {
  std::vector<uint32_t> cps{0x4E2D};  // a CJK character the atlas does not carry
  TextLayout l;
  engine::LayoutText(*font, cps, TextSettings{}, {100, 100}, l);
  ASSERT_EQ(l.glyphs.size(), 1u);
  EXPECT_EQ(l.glyphs[0].uv, font->Glyph('?').uv);
}

TEST(TextComponent, RelaysOutOnlyWhenSomethingChanged) {
  engine::Runtime rt;
  auto* canvas = ui_test::MakeCanvas();
  auto* rt2 = ui_test::MakeRect("label", canvas->transform(), {0, 0, 300, 60});
  auto* text = rt2->gameObject()->AddComponent<engine::Text>();
  text->font = ui_test::TestFont();
  text->fontSize = 30;
  text->text = "$5";
  const auto* first = &text->Layout();
  const size_t glyphs = first->glyphs.size();
  EXPECT_EQ(glyphs, 2u);
  // The text and the size are assigned directly, with no call that marks the layout stale, so
  // Layout() itself has to notice the change.
  text->text = "$5000";
  EXPECT_EQ(text->Layout().glyphs.size(), 5u);
  rt2->sizeDelta.x = 20;  // narrower: the digits wrap onto more lines
  EXPECT_GT(text->Layout().lines.size(), 1u);
}

TEST(FontFile, BadFilesAreRefusedWithAReason) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("turf_ui_font_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The enclosing block closes both files before Load reads them; otherwise the junk bytes could
    // still sit in the stream's buffer.
    std::ofstream(dir / "short.ttf") << "nope";
    std::ofstream out(dir / "junk.ttf", std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i * 37));
  }
  std::string error;
  EXPECT_FALSE(engine::Font::Load(dir / "missing.ttf", error));
  EXPECT_EQ(error, "cannot open the file");
  for (const char* name : {"short.ttf", "junk.ttf"}) {
    // Cleared so that the message from the previous file cannot satisfy the check for this one.
    error.clear();
    EXPECT_FALSE(engine::Font::Load(dir / name, error)) << name;
    EXPECT_EQ(error, "not a TrueType font") << name;
  }
  fs::remove_all(dir);
}

}  // namespace
