/*
 * Pins down the table that turns a render mode into blend factors, depth writing, alpha test and
 * queue, along with two guards on material data. Values outside the enum must fall back to Opaque,
 * alpha may not go below zero, and a texture path must stay inside the assets folder.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"

using namespace engine;

TEST(RenderModeTable, EachModeDrawsAsTheMaterialSystemSays) {
  struct Row {
    RenderMode mode;
    BlendFactor src, dst;
    bool zWrite, alphaTest, premultiplied;
    int queue;
    bool backToFront;
  };
  // One and Zero replace what is on screen. Fade weighs both sides by alpha: at 0.25 it takes a
  // quarter of the new colour and three quarters of the old. Transparent uses One for the source
  // because its colour is already multiplied by alpha. The two blended modes do not write depth,
  // so they are drawn back to front.
  const Row rows[] = {
      {RenderMode::Opaque, BlendFactor::One, BlendFactor::Zero, true, false, false, 2000, false},
      {RenderMode::Cutout, BlendFactor::One, BlendFactor::Zero, true, true, false, 2450, false},
      {RenderMode::Fade, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, false, false,
       3000, true},
      {RenderMode::Transparent, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, false, true,
       3000, true},
  };
  for (const Row& r : rows) {
    const RenderModeState& s = RenderModeInfo(r.mode);
    SCOPED_TRACE(std::string(RenderModeName(r.mode)));
    EXPECT_EQ(s.mode, r.mode);
    EXPECT_EQ(static_cast<int>(s.srcBlend), static_cast<int>(r.src));
    EXPECT_EQ(static_cast<int>(s.dstBlend), static_cast<int>(r.dst));
    EXPECT_EQ(s.zWrite, r.zWrite);
    EXPECT_EQ(s.alphaTest, r.alphaTest);
    EXPECT_EQ(s.premultiplied, r.premultiplied);
    EXPECT_EQ(s.renderQueue, r.queue);
    EXPECT_EQ(s.sortBackToFront(), r.backToFront);
  }
  // The material system's blend numbering: 1 one, 0 zero, 5 source alpha, 10 one minus it.
  EXPECT_EQ(static_cast<int>(RenderModeInfo(RenderMode::Fade).srcBlend), 5);
  EXPECT_EQ(static_cast<int>(RenderModeInfo(RenderMode::Fade).dstBlend), 10);
  // A value from a bad file gives the Opaque row.
  EXPECT_EQ(RenderModeInfo(static_cast<RenderMode>(9)).mode, RenderMode::Opaque);
  // The line above tries a value past the end; this one tries a negative value, which a check of
  // the upper bound alone would let through.
  EXPECT_EQ(RenderModeName(static_cast<RenderMode>(-1)), "Opaque");
}

TEST(MaterialTest, NegativeAlphaIsRaisedToZero) {
  Material m;
  m.SetAlpha(-0.5f);
  EXPECT_EQ(m.color.a, 0.0f);
  m.SetAlpha(0.25f);
  EXPECT_EQ(m.color.a, 0.25f);
}

TEST(MaterialTest, TexturePathsStayInsideTheAssets) {
  std::string why;
  EXPECT_FALSE(ResolveTexturePath("sprites/arrow.png", why).empty());
  struct Bad {
    const char* path;
    const char* reason;
  };
  // Counting folders shows why the third path is refused: sprites goes down one, the first ".."
  // returns to the root and the second steps out. Starting inside the assets is not enough.
  const Bad bad[] = {{"/etc/passwd", "absolute paths are not allowed"},
                     {"../secrets.png", "a path may not step out of the assets folder"},
                     {"sprites/../../x.png", "a path may not step out of the assets folder"},
                     {"", "empty path"}};
  for (const Bad& b : bad) {
    // Clears the previous reason, so the text compared below must come from this call.
    why.clear();
    EXPECT_TRUE(ResolveTexturePath(b.path, why).empty()) << b.path;
    EXPECT_EQ(why, b.reason) << b.path;
  }
}
