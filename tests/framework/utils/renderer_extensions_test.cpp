/*
 * Checks the alpha, render mode, visibility and bounds helpers on real components and materials.
 * The mode test sets a material through the helper, then compares the returned row with the state
 * the renderer looks up for that material. The visibility test fixes the screen size first,
 * because the camera's width of view depends on it, and then builds a new runtime, camera and
 * object for each row. The last test checks the world box that such visibility depends on.
 */
#include "framework/utils/renderer_extensions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"

using engine::GameObject;
using engine::Vec3;
using Template::Scripts::Extensions::ChangeRenderMode;
using Template::Scripts::Extensions::MaterialExtensionMethods;
using Template::Scripts::Extensions::RendererExtensionMethods;
using Template::Scripts::Extensions::RenderMode;
using Template::Scripts::Extensions::RenderModeSettings;
namespace math = engine::math;

namespace {

TEST(RendererExtensions, SetAlphaTouchesOnlyAlphaAndStopsAtZero) {
  engine::Runtime rt;
  auto* sprite = GameObject::Create("marker")->AddComponent<engine::SpriteRenderer>();
  sprite->color = {0.2f, 0.4f, 0.6f, 1.0f};
  RendererExtensionMethods::SetAlpha(sprite, 0.25f);
  EXPECT_EQ(sprite->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
  // Below zero the alpha stops at 0 instead of going negative.
  RendererExtensionMethods::SetAlpha(sprite, -3.0f);
  EXPECT_EQ(sprite->color.a, 0.0f);

  engine::Material m;
  m.color = {1, 0, 0, 1};
  MaterialExtensionMethods::SetAlpha(&m, 0.5f);
  EXPECT_EQ(m.color, (engine::Color{1, 0, 0, 0.5f}));
  MaterialExtensionMethods::SetAlpha(&m, -0.1f);
  EXPECT_EQ(m.color.a, 0.0f);
  // Null is accepted and ignored; getting past these two calls is the whole check.
  RendererExtensionMethods::SetAlpha(nullptr, 1.0f);
  MaterialExtensionMethods::SetAlpha(nullptr, 1.0f);
}

// The mode table the game's code reads and the one the renderer draws with
// are kept apart; they must describe the same four set-ups.
TEST(RendererExtensions, ChangeRenderModeAgreesWithWhatTheRendererDraws) {
  for (RenderMode mode :
       {RenderMode::Opaque, RenderMode::Cutout, RenderMode::Fade, RenderMode::Transparent}) {
    engine::Material m;
    // Starts as Transparent so that a call which left the material alone would fail for the other
    // three modes.
    m.renderMode = engine::RenderMode::Transparent;
    const RenderModeSettings& row = ChangeRenderMode(&m, mode);
    SCOPED_TRACE(engine::RenderModeName(m.renderMode));
    // Two separate enums compared by number, so their enumerators must keep the same values.
    EXPECT_EQ(static_cast<int>(m.renderMode), static_cast<int>(mode));
    EXPECT_EQ(row.mode, mode);
    const engine::RenderModeState& drawn = engine::RenderModeInfo(m.renderMode);
    EXPECT_EQ(static_cast<int>(drawn.srcBlend), row.srcBlend);
    EXPECT_EQ(static_cast<int>(drawn.dstBlend), row.dstBlend);
    EXPECT_EQ(drawn.zWrite ? 1 : 0, row.zWrite);
    EXPECT_EQ(drawn.alphaTest, row.keywordOn == "_ALPHATEST_ON");
    EXPECT_EQ(drawn.premultiplied, row.keywordOn == "_ALPHAPREMULTIPLY_ON");
    // Only the two blended modes are drawn back to front; Opaque and Cutout write depth and don't
    // need that order.
    EXPECT_EQ(drawn.sortBackToFront(),
              row.keywordOn == "_ALPHABLEND_ON" || row.keywordOn == "_ALPHAPREMULTIPLY_ON");
    // The row for Opaque holds -1, which has to match the renderer's geometry queue.
    EXPECT_EQ(drawn.renderQueue,
              row.renderQueue < 0 ? engine::RenderModeState::kGeometryQueue : row.renderQueue);
  }
  // Out of range falls back to Opaque, for the material too.
  engine::Material m;
  // Starts as Fade, so the fallback must actually write Opaque to the material and not just return
  // its row.
  m.renderMode = engine::RenderMode::Fade;
  EXPECT_EQ(ChangeRenderMode(&m, static_cast<RenderMode>(9)).mode, RenderMode::Opaque);
  EXPECT_EQ(m.renderMode, engine::RenderMode::Opaque);
  // Without a material there is nothing to set, but the row is still returned.
  EXPECT_EQ(ChangeRenderMode(nullptr, RenderMode::Fade).mode, RenderMode::Fade);
}

TEST(RendererExtensions, IsVisibleFromTestsTheBoundsNotThePivot) {
  // Portrait 540x960, 60 degrees vertical: at 10 m ahead the view is about
  // 3.25 m to each side and 5.77 m up and down.
  engine::Screen::SetSize(540, 960);
  struct Case {
    const char* name;
    bool sprite;
    Vec3 position;
    Vec3 scale;  // a sprite's size in x and y
    float cameraYaw;
    bool visible;
  };
  // A unit cube at x = 8 begins at 7.5, outside the 3.25 in view, while scaled by 10 it begins at
  // 3 and reaches in. Likewise the sprite at 12 begins at 2 when 20 wide but at 11.5 when 1 wide.
  // In all of these the pivot itself is out of view.
  const std::vector<Case> cases = {
      {"straight ahead", false, {0, 0, 10}, {1, 1, 1}, 0, true},
      {"behind", false, {0, 0, -10}, {1, 1, 1}, 0, false},
      {"behind, camera turned round", false, {0, 0, -10}, {1, 1, 1}, 180, true},
      {"past the far plane", false, {0, 0, 1100}, {1, 1, 1}, 0, false},
      {"closer than the near plane", false, {0, 0, 0.1f}, {0.2f, 0.2f, 0.2f}, 0, false},
      {"off to the side", false, {8, 0, 10}, {1, 1, 1}, 0, false},
      {"off to the side but big enough to reach in", false, {8, 0, 10}, {10, 10, 10}, 0, true},
      {"above the view", false, {0, 7, 10}, {1, 1, 1}, 0, false},
      {"wide sprite reaching in", true, {12, 0, 10}, {20, 1, 1}, 0, true},
      {"small sprite off to the side", true, {12, 0, 10}, {1, 1, 1}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so a camera or object from an earlier row can't affect the next.
    engine::Runtime rt;
    auto* camera = GameObject::Create("camera")->AddComponent<engine::Camera>();
    camera->transform()->SetRotation(math::Euler(0, c.cameraYaw, 0));
    GameObject* thing = GameObject::Create("thing");
    thing->transform()->SetPosition(c.position);
    engine::Renderer* r = nullptr;
    if (c.sprite) {
      auto* s = thing->AddComponent<engine::SpriteRenderer>();
      // A sprite takes its extent from its own size here, while the mesh below gets it from the
      // transform's scale.
      s->size = {c.scale.x, c.scale.y};
      r = s;
    } else {
      thing->transform()->SetLocalScale(c.scale);
      r = thing->AddComponent<engine::MeshRenderer>();
    }
    EXPECT_EQ(RendererExtensionMethods::IsVisibleFrom(r, camera), c.visible);
  }
}

TEST(RendererExtensions, WorldBoundsFollowRotationAndScale) {
  engine::Runtime rt;
  GameObject* g = GameObject::Create("crate");
  g->transform()->SetPosition({1, 2, 3});
  // The unit mesh reaches half the scale each way, (1, 2, 3). The quarter turn about y then swaps
  // x and z, giving the (3, 2, 1) expected below.
  g->transform()->SetLocalScale({2, 4, 6});
  g->transform()->SetRotation(math::Euler(0, 90, 0));  // x and z swap
  auto* r = g->AddComponent<engine::MeshRenderer>();
  Vec3 center, extents;
  RendererExtensionMethods::WorldBounds(*r, center, extents);
  for (int i = 0; i < 3; ++i) {
    // Compared with a tolerance because a quarter turn in float arithmetic leaves small rounding
    // errors.
    EXPECT_NEAR(center[i], Vec3(1, 2, 3)[i], 1e-4f);
    EXPECT_NEAR(extents[i], Vec3(3, 2, 1)[i], 1e-4f);
  }
  // With no camera, nothing counts as visible.
  EXPECT_FALSE(RendererExtensionMethods::IsVisibleFrom(r, nullptr));
}

}  // namespace
