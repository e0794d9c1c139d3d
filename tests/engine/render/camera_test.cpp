/*
 * Checks the camera's maths between world and screen, the choice of the main camera, and that bad
 * lens values still give finite results. The tests make their cameras through a shared fixture,
 * which holds the Runtime they live in. Expected pixels are written for a screen of 540 by 960, so
 * the fixture restores the default size after each test; a size left over from the round trip
 * would move the centre that other tests expect.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  Camera* MakeCamera(Vec3 pos, Vec3 euler, std::string tag = "Untagged") {
    GameObject* g = GameObject::Create("Cam");
    g->SetTag(std::move(tag));
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
  // Built anew for each test, so no camera is carried over; the main-camera test relies on this
  // when it first expects null.
  Runtime rt;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraTest, ScreenCentreLooksAlongForward) {
  Camera* cam = MakeCamera({0, 10, -10}, {45, 0, 0});
  // Seven units along forward must land on the centre of the screen with z 7: the z of a screen
  // point is the distance ahead of the camera, not a depth from 0 to 1, and it turns negative
  // behind.
  Vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
  Vec3 s = cam->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 270.0f, 1e-3f);
  EXPECT_NEAR(s.y, 480.0f, 1e-3f);
  EXPECT_NEAR(s.z, 7.0f, 1e-4f);
  // Right of the camera is right on screen; above is up (origin bottom-left).
  EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->right()).x, 270.0f);
  EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->up()).y, 480.0f);
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform()->position() - cam->transform()->forward()).z,
            0.0f);
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
  struct Case {
    Vec3 pos, euler;
    bool ortho;
    int w, h;
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, false, 540, 960},
                        {{3, 12, -9}, {50, 20, 0}, false, 540, 960},
                        {{-4, 2, 8}, {10, 200, 15}, false, 1920, 1080},
                        {{1, 30, 0}, {90, 0, 0}, true, 540, 960}};
  // Given in the camera's own space with z from 5 to 20, so they lie in front of it whatever its
  // pose.
  const Vec3 points[] = {{0, 0, 5}, {2, -1, 20}, {-3, 0.5f, 11}};
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    Camera* cam = MakeCamera(c.pos, c.euler);
    cam->orthographic = c.ortho;
    for (Vec3 local : points) {
      Vec3 world = cam->transform()->TransformPoint(local);
      Vec3 screen = cam->WorldToScreenPoint(world);
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f);
      // The ray through that pixel passes through the point.
      Ray ray = cam->ScreenPointToRay(screen);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // With a direction of length 1, the dot product is the distance along the ray to the spot
      // nearest the point. GetPoint gives the point back only if the ray really passes through it.
      float along = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0.0f);
      ExpectNear(ray.GetPoint(along), world, 2e-3f);
    }
  }
}

TEST_F(CameraTest, ScreenMathAgreesWithTheGlMatrices) {
  // The renderer draws with ViewProjectionMatrix; a point must land on the
  // same pixel that WorldToScreenPoint reports, and in front of the camera
  // must map into GL's depth range.
  Camera* cam = MakeCamera({5, 8, -12}, {30, -25, 0});
  const Vec3 world = cam->transform()->TransformPoint({1.5f, -2.0f, 14.0f});
  Vec4 clip = cam->ViewProjectionMatrix() * Vec4(world, 1.0f);
  Vec3 ndc = Vec3(clip) / clip.w;
  Vec3 s = cam->WorldToScreenPoint(world);
  // Maps -1..1 to pixels: an ndc.x of 0 becomes 0.5 * 540 = 270, the middle column.
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, s.x, 1e-2f);
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.0f, s.y, 1e-2f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
  // The view keeps handedness consistent: it is a reflection (Z flip).
  EXPECT_LT(glm::determinant(cam->ViewMatrix()), 0.0f);
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->SetEnabled(true);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  // The object goes away in the Step that follows. The tagged camera is still inactive here, so
  // null also shows that an inactive camera is not used as a fallback.
  Destroy(first->gameObject());
  rt.Step();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, BadFieldValuesKeepTheMathFinite) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Used as it stands, an angle of 0 has a tangent of 0, and dividing by it would fill the
  // projection with infinities.
  cam->fieldOfView = 0;
  cam->nearClipPlane = -1;
  cam->farClipPlane = -5;
  Mat4 m = cam->ViewProjectionMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
  // At the eye the distance ahead is 0, so the perspective divide has nothing valid to divide by.
  Vec3 s = cam->WorldToScreenPoint({0, 0, 0});  // the eye itself
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}
