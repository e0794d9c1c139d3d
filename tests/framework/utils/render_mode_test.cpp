/*
 * Pins the four render modes to their blend factors, depth write, shader keyword and queue, then
 * checks what an unknown mode yields.
 */
#include "framework/utils/render_mode.h"

#include <gtest/gtest.h>

using Template::Scripts::Extensions::RenderMode;
using Template::Scripts::Extensions::RenderModeSettings;
using Template::Scripts::Extensions::ShaderExtensionMethods;

TEST(ShaderExtensionMethods, RenderModeTable) {
  struct Row {
    RenderMode mode;
    int modeProperty, src, dst, zWrite;
    const char* keyword;
    // A negative number names no queue of its own; the renderer's geometry queue stands in for it.
    int queue;
  };
  const Row rows[] = {
      {RenderMode::Opaque, 0, 1, 0, 1, "", -1},
      {RenderMode::Cutout, 1, 1, 0, 1, "_ALPHATEST_ON", 2450},
      {RenderMode::Fade, 2, 5, 10, 0, "_ALPHABLEND_ON", 3000},
      {RenderMode::Transparent, 3, 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000},
  };
  for (const Row& r : rows) {
    const RenderModeSettings& s = ShaderExtensionMethods::ChangeRenderMode(r.mode);
    SCOPED_TRACE(r.modeProperty);
    EXPECT_EQ(s.mode, r.mode);
    EXPECT_EQ(s.modeProperty, r.modeProperty);
    EXPECT_EQ(s.srcBlend, r.src);
    EXPECT_EQ(s.dstBlend, r.dst);
    EXPECT_EQ(s.zWrite, r.zWrite);
    EXPECT_EQ(s.keywordOn, r.keyword);
    EXPECT_EQ(s.renderQueue, r.queue);
  }
  // 9 matches none of the four modes, so the lookup has to return the Opaque row instead of
  // reading past its table.
  EXPECT_EQ(ShaderExtensionMethods::ChangeRenderMode(static_cast<RenderMode>(9)).mode,
            RenderMode::Opaque);
}
