// Two cameras in one frame: the preview camera's rectangle shows over the
// main view, which fills the rest. Needs a display (CI runs it under Xvfb).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/render/camera.h"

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

TEST(CameraViewportWindow, APreviewCameraDrawsOnlyItsRectangleOverTheMainView) {
  if (!WindowPlatform::DisplayAvailable()) GTEST_SKIP() << "no display";
  WindowPlatform window;
  WindowOptions opt;
  opt.hidden = true;
  opt.width = 200;
  opt.height = 400;
  std::string error;
  if (!window.Open(opt, &error)) GTEST_SKIP() << "no GL context here: " << error;
  {
    // The inner block ends the Runtime before window.Close(), so its objects are torn down while
    // the window is still open.
    Runtime rt;
    GameObject* main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
    GameObject* preview = GameObject::Create("Preview");
    auto* cam = preview->AddComponent<Camera>();
    cam->backgroundColor = {0, 1, 0, 1};
    // Puts the preview after the main camera, which keeps its default depth. Drawn first, its
    // green would be covered by the red of the full-screen view.
    cam->depth = 1;
    cam->rect = {0, 0.5f, 1, 0.5f};  // the upper half

    window.PollEvents(rt);
    rt.Step();
    window.Present();
    // The process id keeps test runs going on at the same time from writing to the same picture.
    const auto file = std::filesystem::temp_directory_path() /
                      ("turf-viewport-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(window.Screenshot(file.string()));
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels makes each pixel three bytes whatever the file holds; n receives the
    // file's own count and is not used for the stride.
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    // Removed before the check on px, so a picture that fails to decode is not left behind.
    std::filesystem::remove(file);
    ASSERT_NE(px, nullptr);
    // Using h - 1 and w - 1 keeps a fraction of 1 inside the picture. At 200 by 400, at(0.5, 0.2)
    // reads row 79, column 99.
    auto at = [&](float across, float down) {  // fractions from the top-left
      const unsigned char* p =
          px +
          (static_cast<size_t>(down * (h - 1)) * w + static_cast<size_t>(across * (w - 1))) * 3;
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Picture rows count down from the top while the camera's rect counts up from the bottom, so
    // 0.2 down falls in the preview's half.
    const auto top = at(0.5f, 0.2f), bottom = at(0.5f, 0.8f);
    EXPECT_GT(top[1], 200) << "the preview's green in the upper half";
    EXPECT_LT(top[0], 50);
    EXPECT_GT(bottom[0], 200) << "the main view's red below it";
    EXPECT_LT(bottom[1], 50);
    // The main camera still answers for the whole screen.
    EXPECT_EQ(Camera::main(), main->GetComponent<Camera>());
    stbi_image_free(px);
  }
  window.Close();
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}
