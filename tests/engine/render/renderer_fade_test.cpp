// A renderer's fade: the camera's way of seeing through a building without
// touching its materials.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Sets the mode and fade a wall is given against the mode and alpha it should be drawn with.
struct FadeCase {
  const char* name;
  RenderMode authored;
  float fade;
  RenderMode drawnAs;
  // The fade multiplies the authored alpha: 0.8 x 0.5 = 0.4 and 0.8 x 0.25 = 0.2. A fade of 7 or
  // NaN counts as 1 and leaves 0.8.
  float alpha;      // drawn alpha of a slot authored at 0.8
  // False expects no batch at all, rather than one drawn with zero alpha.
  bool drawn;
};

const FadeCase kFades[] = {
    {"WholeOpaqueStaysSolid", RenderMode::Opaque, 1.0f, RenderMode::Opaque, 0.8f, true},
    {"FadedOpaqueBlends", RenderMode::Opaque, 0.5f, RenderMode::Fade, 0.4f, true},
    {"FadedCutoutBlends", RenderMode::Cutout, 0.25f, RenderMode::Fade, 0.2f, true},
    {"FadedGlassKeepsItsMode", RenderMode::Transparent, 0.5f, RenderMode::Transparent, 0.4f, true},
    {"FullyFadedIsNotDrawn", RenderMode::Opaque, 0.0f, RenderMode::Opaque, 0.0f, false},
    {"OutOfRangeIsWhole", RenderMode::Opaque, 7.0f, RenderMode::Opaque, 0.8f, true},
    {"NotANumberIsWhole", RenderMode::Opaque, NAN, RenderMode::Opaque, 0.8f, true},
};

class RendererFadeTest : public ::testing::TestWithParam<FadeCase> {
 protected:
  Runtime rt;
};

// Fading is worked out while the draw list is built and appears there alone. Opaque and Cutout
// walls switch to Fade because their own modes do not blend; Transparent already does and keeps
// its mode.
TEST_P(RendererFadeTest, DrawsBlendedAndKeepsItsShadowAndMaterial) {
  const FadeCase& c = GetParam();
  GameObject* eye = GameObject::Create("Cam");
  eye->transform()->SetPosition({0, 0, -10});
  auto* cam = eye->AddComponent<Camera>();
  auto* r = GameObject::Create("Wall")->AddComponent<MeshRenderer>();
  r->material().renderMode = c.authored;
  r->material().color = {1, 1, 1, 0.8f};
  r->fade = c.fade;

  DrawList list;
  BuildDrawList(rt.activeScene()->System<RenderSystem>(), *cam, {}, list);
  ASSERT_EQ(list.batches.size(), c.drawn ? 1u : 0u);
  // A fully faded wall leaves the lists empty, so there is no first batch or instance to read.
  if (c.drawn) {
    EXPECT_EQ(list.batches[0].mode, c.drawnAs);
    EXPECT_FLOAT_EQ(list.instances[0].color.a, c.alpha);
  }
  // The authored mode decides, not the drawn one: an opaque wall drawn as Fade, or not drawn at
  // all, still has one shadow instance.
  const bool castsShadow = c.authored != RenderMode::Transparent;
  EXPECT_EQ(list.shadowInstances.size(), castsShadow ? 1u : 0u)
      << "a faded wall still throws the shadow of a wall";
  EXPECT_FLOAT_EQ(r->materials[0].color.a, 0.8f) << "the material is never touched";
  EXPECT_EQ(r->materials[0].renderMode, c.authored);
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererFadeTest, ::testing::ValuesIn(kFades),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
