// The camera keeps the leader in view: what stands between them fades while it
// is in the way and comes back after; the level opens framed on him.
#include "game/presentation/camera_occlusion.h"

#include "engine/render/renderer.h"
#include "game/player/camera_following.h"
#include "tests/game/presentation/street_rig.h"

using engine::MeshRenderer;
using engine::Vec3;

namespace {

using CameraOcclusionTest = StreetTest;

float Fade(MeshRenderer* r) { return r ? r->fade : -1.0f; }

TEST_F(CameraOcclusionTest, TheLevelOpensFramedOnTheLeader) {
  rt.Step();
  auto* cam = Find("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(glm::distance(cam->transform()->position(), Vec3(0, 14, -10)), 0.0f, 1e-3f)
      << "stands at the follow offset on the first frame, not at the scene's pose";
  EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(Vec3(0, -12, 10.5f))), 0.99f)
      << "and looks at him";
}

TEST_F(CameraOcclusionTest, WhatStandsInTheWayFadesAndComesBackOnceHeWalksClear) {
  auto* body = Get<MeshRenderer>("Barracks/Body");
  auto* roof = Get<MeshRenderer>("Barracks/Roof");
  auto* crown = Get<MeshRenderer>("Tree/Crown");
  auto* kerb = Get<MeshRenderer>("Kerb");
  auto* own = Get<MeshRenderer>("Leader/Body");
  auto* occlusion = Get<CameraOcclusion>("MainCamera");
  ASSERT_TRUE(body && roof && crown && kerb && own && occlusion);

  rt.StepFrames(3);
  EXPECT_LT(Fade(body), 1.0f) << "starts to fade at once";
  EXPECT_GT(Fade(body), 0.25f) << "but gradually, not in one frame";
  rt.StepFrames(30);
  EXPECT_FLOAT_EQ(Fade(body), 0.25f);
  EXPECT_FLOAT_EQ(Fade(roof), 0.25f);
  EXPECT_EQ(occlusion->faded().size(), 2u);
  // Beside the line of sight, on a layer that never fades, or the leader himself.
  EXPECT_EQ(Fade(crown), 1.0f);
  EXPECT_EQ(Fade(kerb), 1.0f) << "the ground's layer is not an occluder";
  EXPECT_EQ(Fade(own), 1.0f);

  Find("Leader")->transform()->SetPosition(Vec3(15, 0, 0));
  rt.StepFrames(60);
  EXPECT_EQ(Fade(body), 1.0f);
  EXPECT_EQ(Fade(roof), 1.0f);
  EXPECT_TRUE(occlusion->faded().empty()) << "nothing is kept once it is whole again";
}

TEST_F(CameraOcclusionTest, AFadedBuildingIsWholeAgainWhenTheCameraStopsLooking) {
  auto* body = Get<MeshRenderer>("Barracks/Body");
  rt.StepFrames(30);
  ASSERT_LT(Fade(body), 1.0f);
  Get<CameraOcclusion>("MainCamera")->SetEnabled(false);
  EXPECT_EQ(Fade(body), 1.0f);
}

TEST_F(CameraOcclusionTest, AnOccluderDestroyedWhileFadedIsDropped) {
  rt.StepFrames(30);
  engine::Destroy(Find("Barracks"));
  rt.StepFrames(2);
  EXPECT_TRUE(Get<CameraOcclusion>("MainCamera")->faded().empty());
}

}  // namespace
