// Opens a real window and draws a frame. Needs a display (CI runs it under
// Xvfb); without one it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include "stb_image.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace engine;

namespace {

// Builds one primitive object with a coloured material and hands back its renderer, so a caller
// can go on changing the material, as the sphere below does with its render mode. The object gets
// no parent, so the local scale is also its scale in the world.
MeshRenderer* AddMesh(PrimitiveMesh mesh, Vec3 pos, Vec3 euler, Vec3 scale, Color color) {
  GameObject* g = GameObject::Create(std::string(PrimitiveMeshName(mesh)));
  g->transform()->SetPosition(pos);
  g->transform()->SetEulerAngles(euler);
  g->transform()->SetLocalScale(scale);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = color;
  return r;
}

struct Pixel {
  int r, g, b;
};

}  // namespace

TEST(WindowSmoke, OpensDrawsAFrameAndWritesAScreenshot) {
  if (!WindowPlatform::DisplayAvailable()) GTEST_SKIP() << "no display";
  WindowPlatform window;
  WindowOptions opt;
  opt.hidden = true;
  opt.width = 270;
  opt.height = 480;
  std::string error;
  if (!window.Open(opt, &error)) GTEST_SKIP() << "no GL context here: " << error;
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(WindowPlatform::Current(), &window);

  {
    // The runtime lives in its own block so that it and its scene are gone before window.Close()
    // runs.
    Runtime rt;
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -6});
    camObj->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    // A red quad facing the camera in the middle, and a green one turned
    // away from it above: only the front of a quad is drawn.
    AddMesh(PrimitiveMesh::Quad, {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {1, 0, 0, 1});
    AddMesh(PrimitiveMesh::Quad, {0, 2.5f, 0}, {0, 180, 0}, {2, 2, 1}, {0, 1, 0, 1});
    AddMesh(PrimitiveMesh::Sphere, {1.5f, -2.5f, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 0.5f})
        ->material()
        .renderMode = RenderMode::Fade;
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetPosition({-1.5f, -2.5f, 0});
    fx->AddComponent<ParticleSystem>()->burstCount = 20;

    window.PollEvents(rt);
    rt.Step();
    window.Present();
    // Passing takes at least three draw calls; one or two would mean that part of the scene was
    // not drawn.
    EXPECT_GT(window.drawCalls(), 2);

    // The process id keeps test runs at the same time from writing over each other's picture.
    const auto file = std::filesystem::temp_directory_path() /
                      ("turf-render-smoke-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(window.Screenshot(file.string()));
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels makes the pixels RGB whatever the file holds, which is why at() steps
    // by 3 and not by n. The file is removed before the assert, so a failed decode leaves nothing
    // behind.
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    std::filesystem::remove(file);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, Screen::width());
    EXPECT_EQ(h, Screen::height());
    // In a 270 by 480 picture, at(0.5, 0.5) reads column 134 of row 239. A share of 1 lands on the
    // last pixel, not one past it, because the sides are scaled by w - 1 and h - 1.
    auto at = [&](float across, float down) {  // fractions from the top-left
      const unsigned char* p =
          px + (static_cast<size_t>(down * (h - 1)) * w + static_cast<size_t>(across * (w - 1))) * 3;
      return Pixel{p[0], p[1], p[2]};
    };
    const Pixel centre = at(0.5f, 0.5f);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    // Where the turned-away quad stands the sky shows through.
    const Camera* cam = Camera::main();
    const Vec3 s = cam->WorldToScreenPoint({0, 2.5f, 0});
    // Screen points count y up from the bottom while at() counts down from the top, hence the 1 -
    // share.
    const Pixel back = at(s.x / w, 1.0f - s.y / h);
    const Pixel corner = at(0.02f, 0.02f);
    EXPECT_EQ(back.r, corner.r);
    EXPECT_EQ(back.g, corner.g);
    EXPECT_EQ(back.b, corner.b);
    EXPECT_GT(corner.b, corner.r);  // a soft sky, not black
    stbi_image_free(px);
  }
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(WindowPlatform::Current(), nullptr);
  // The screen size is static and outlives the window, so the default goes back for the tests that
  // run after this one.
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// Without an open window both calls must report failure through their result and not crash.
TEST(WindowSmoke, ScreenshotWithoutAFrameFailsWithOneLine) {
  WindowPlatform window;  // never opened
  EXPECT_FALSE(window.Screenshot("/tmp/never.png"));
  EXPECT_FALSE(WindowPlatform::Rumble(1, 1, 100));
}
