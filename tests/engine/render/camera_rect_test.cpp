#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"

using namespace engine;

// A camera on part of the screen: its aspect, pixels and screen maths follow
// its rectangle, and a bad rectangle stays on screen.
TEST(CameraRect, ScreenMathsFollowTheRectangle) {
  Runtime rt;
  Screen::SetSize(540, 960);
  Camera* cam = GameObject::Create("Preview")->AddComponent<Camera>();
  cam->rect = {0, 0.5f, 1, 0.5f};
  EXPECT_EQ(cam->pixelRect(), (PixelRect{0, 480, 540, 480}));
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 480.0f);

  // The point straight ahead lands in the middle of the rectangle, not of the screen.
  const Vec3 ahead = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 270, 1e-3);
  EXPECT_NEAR(ahead.y, 720, 1e-3);
  EXPECT_TRUE(cam->ContainsScreenPoint({270, 720}));
  EXPECT_FALSE(cam->ContainsScreenPoint({270, 200}));
  // And back: the ray through that pixel looks straight ahead.
  const Ray r = cam->ScreenPointToRay({270, 720, 0});
  EXPECT_NEAR(r.direction.z, 1, 1e-4);
  const Vec3 back = cam->ScreenToWorldPoint({400, 800, 7});
  const Vec3 again = cam->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 400, 1e-2);
  EXPECT_NEAR(again.y, 800, 1e-2);

  struct Case {
    Vec4 rect;
    PixelRect expected;
  } cases[] = {
      {{0.5f, 0.5f, 1, 1}, {270, 480, 270, 480}},  // past the edge: cut at it
      {{-1, 0, 0, 0}, {0, 0, 1, 1}},               // nothing: one pixel, never zero
      {{NAN, 0, INFINITY, 1}, {0, 0, 540, 960}},   // not a number: the whole screen
  };
  for (const Case& c : cases) {
    cam->rect = c.rect;
    const PixelRect p = cam->pixelRect();
    EXPECT_EQ(p, c.expected) << p.x << "," << p.y << " " << p.width << "x" << p.height;
    EXPECT_TRUE(std::isfinite(cam->aspect()));
  }
}
