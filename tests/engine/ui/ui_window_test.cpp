// Draws the UI passes in a real window and reads the picture back. Needs a
// display (CI runs it under Xvfb); without one it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/render/camera.h"
#include "engine/ui/face_camera.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "ui_test_util.h"

namespace {

using engine::Vec2;

TEST(UiWindow, ScreenAndWorldCanvasesReachThePicture) {
  if (!engine::WindowPlatform::DisplayAvailable()) GTEST_SKIP() << "no display";
  engine::WindowPlatform window;
  engine::WindowOptions opt;
  opt.hidden = true;
  opt.width = 270;
  opt.height = 480;
  std::string error;
  if (!window.Open(opt, &error)) GTEST_SKIP() << "no GL context here: " << error;
  std::shared_ptr<engine::Sprite> shot;
  {
    engine::Runtime rt;
    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -6});
    camObj->AddComponent<engine::Camera>();

    // A red square in the lower-left corner of the screen canvas.
    auto* canvas = ui_test::MakeCanvas("HUD");
    ui_test::MakeImage("red", canvas->transform(), {0, 0, 300, 300})->color = {1, 0, 0, 1};
    // A blue bar in the world, straight ahead of the camera, turned to face it.
    auto* bar = ui_test::MakeCanvas("Bar");
    bar->renderMode = engine::CanvasRenderMode::WorldSpace;
    bar->GetComponent<engine::RectTransform>()->sizeDelta = {200, 50};
    bar->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    bar->transform()->SetEulerAngles({0, 40, 0});
    bar->gameObject()->AddComponent<engine::FaceCamera>();
    auto* fill = ui_test::MakeImage("fill", bar->transform(), {0, 0, 200, 50});
    fill->color = {0, 0, 1, 1};

    window.PollEvents(rt);
    rt.Step();
    window.Present();
    const auto file = std::filesystem::temp_directory_path() /
                      ("turf-ui-window-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(window.Screenshot(file.string()));
    shot = engine::Sprite::Load(file, error);
    std::filesystem::remove(file);
  }
  window.Close();
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  ASSERT_TRUE(shot) << error;
  const int w = shot->width(), h = shot->height();
  auto at = [&](float fx, float fyFromTop) {
    const size_t x = static_cast<size_t>(fx * static_cast<float>(w - 1));
    const size_t y = static_cast<size_t>(fyFromTop * static_cast<float>(h - 1));
    const uint8_t* p = shot->texture().pixels.data() + (y * static_cast<size_t>(w) + x) * 4;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const glm::ivec3 corner = at(0.05f, 0.97f), centre = at(0.5f, 0.5f), sky = at(0.9f, 0.1f);
  EXPECT_GT(corner.r, 200);
  EXPECT_LT(corner.g + corner.b, 40);
  EXPECT_GT(centre.b, 200);
  EXPECT_LT(centre.r + centre.g, 40);
  EXPECT_GT(sky.b, sky.r);  // neither reaches the top right
  EXPECT_LT(sky.r, 200);
}

}  // namespace
