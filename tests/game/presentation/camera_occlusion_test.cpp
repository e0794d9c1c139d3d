// The camera keeps the leader in view: what stands between them fades while it
// is in the way and comes back after; the level opens framed on him, and the
// view widens a little while his army is out.
#include "game/presentation/camera_occlusion.h"

#include "engine/render/renderer.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/player/camera_following.h"
#include "tests/game/presentation/street_rig.h"

using engine::MeshRenderer;
using engine::Vec3;

namespace {

using CameraOcclusionTest = StreetTest;

// A missing renderer gives -1, which matches neither the faded value of 0.25 nor the solid 1. A
// wrong object path then fails an equality check instead of dereferencing null.
float Fade(MeshRenderer* r) { return r ? r->fade : -1.0f; }

TEST_F(CameraOcclusionTest, TheLevelOpensFramedOnTheLeader) {
  rt.Step();
  auto* cam = Find("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(glm::distance(cam->transform()->position(), Vec3(0, 14, -10)), 0.0f, 1e-3f)
      << "stands at the follow offset on the first frame, not at the scene's pose";
  // Seen from (0, 14, -10), this direction passes through (0, 2, 0.5), a point about 2 m above the
  // ground by the leader. A dot product above 0.99 allows about 8 degrees of difference.
  EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(Vec3(0, -12, 10.5f))), 0.99f)
      << "and looks at him";
}

TEST_F(CameraOcclusionTest, TheViewWidensWhileHisArmyIsOutAndNarrowsOnceItIsBack) {
  engine::GameObject* leader = Find("Leader");
  auto* formation = leader->AddComponent<ArmyFormation>();
  formation->numObjects = 0;
  auto* slot = engine::GameObject::Create("Slot")->AddComponent<BusyPointChecker>();
  // The slot is made and registered by hand, so the test decides through its busy flag and unit
  // whether a soldier counts as out.
  formation->BusyPointCheckers().emplace_back(slot);
  auto* cam = Find("MainCamera");
  const Vec3 offset(0, 14, -10);
  // Measuring the camera relative to the leader leaves the offset alone to compare, wherever he
  // stands.
  auto seen = [&] { return cam->transform()->position() - leader->transform()->position(); };
  rt.StepFrames(60);
  EXPECT_NEAR(glm::distance(seen(), offset), 0.0f, 1e-3f) << "alone: the plain offset";

  engine::GameObject* soldier = engine::GameObject::Create("Soldier");
  slot->SetIsBusy(true);
  slot->SetUnit(soldier);
  rt.StepFrames(10);
  const float early = glm::length(seen());
  // The plain offset is about 17.2 long. After ten frames the view must lie between about 17.25
  // and 20.6, short of the full 1.25 scale at about 21.5.
  EXPECT_GT(early, glm::length(offset) + 0.05f) << "starts to widen";
  EXPECT_LT(early, glm::length(offset) * 1.2f) << "eased, not in one jump";
  rt.StepFrames(240);
  // Comparing whole vectors rather than lengths also proves that the camera backs away along the
  // same line, so the viewing angle does not change.
  EXPECT_NEAR(glm::distance(seen(), offset * 1.25f), 0.0f, 0.02f) << "out to the wide scale, the same way";

  slot->SetUnit(nullptr);
  slot->SetIsBusy(false);
  rt.StepFrames(240);
  EXPECT_NEAR(glm::distance(seen(), offset), 0.0f, 0.02f) << "back in once the army is home";
}

TEST_F(CameraOcclusionTest, WhatStandsInTheWayFadesAndComesBackOnceHeWalksClear) {
  auto* body = Get<MeshRenderer>("Barracks/Body");
  auto* roof = Get<MeshRenderer>("Barracks/Roof");
  auto* crown = Get<MeshRenderer>("Tree/Crown");
  auto* kerb = Get<MeshRenderer>("Kerb");
  auto* own = Get<MeshRenderer>("Leader/Body");
  auto* soldier = Get<MeshRenderer>("Soldier/Body");
  auto* occlusion = Get<CameraOcclusion>("MainCamera");
  // A fatal check is needed because the occlusion component is dereferenced below.
  ASSERT_TRUE(body && roof && crown && kerb && own && soldier && occlusion);

  rt.StepFrames(3);
  EXPECT_LT(Fade(body), 1.0f) << "starts to fade at once";
  // After three frames the value lies between 0.25 and 1. Thirty frames later it must rest on 0.25
  // exactly, so the fade stops at its floor and doesn't just approach it.
  EXPECT_GT(Fade(body), 0.25f) << "but gradually, not in one frame";
  rt.StepFrames(30);
  EXPECT_FLOAT_EQ(Fade(body), 0.25f);
  EXPECT_FLOAT_EQ(Fade(roof), 0.25f);
  // The count covers the body and the roof. A third entry would mean that something else had been
  // caught, even if its fade had not changed yet.
  EXPECT_EQ(occlusion->faded().size(), 2u);
  // Beside the line of sight, on a layer that never fades, or the leader himself.
  EXPECT_EQ(Fade(crown), 1.0f);
  EXPECT_EQ(Fade(kerb), 1.0f) << "the ground's layer is not an occluder";
  EXPECT_EQ(Fade(own), 1.0f);
  EXPECT_EQ(Fade(soldier), 1.0f) << "a soldier in the way on the barracks' own layer stays solid";

  // Moving him 15 m aside carries the line of sight away from the barracks. The sixty frames have
  // to cover both the camera's move and the fade back.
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
  // No step follows before the check, so disabling the component must itself restore the
  // renderers. Its update no longer runs to do it later.
  Get<CameraOcclusion>("MainCamera")->SetEnabled(false);
  EXPECT_EQ(Fade(body), 1.0f);
}

TEST_F(CameraOcclusionTest, AnOccluderDestroyedWhileFadedIsDropped) {
  rt.StepFrames(30);
  // The building goes while its renderers are still on the faded list. The list has to let go of
  // them rather than keep entries for destroyed objects.
  engine::Destroy(Find("Barracks"));
  rt.StepFrames(2);
  EXPECT_TRUE(Get<CameraOcclusion>("MainCamera")->faded().empty());
}

}  // namespace
