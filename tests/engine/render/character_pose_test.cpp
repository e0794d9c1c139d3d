/*
 * Drives a small character through idle, running, combat and death and checks how far its parts
 * leave their rest places. The fixture puts an Animator, three parts and a CharacterPose together;
 * a test then sets an animator parameter, steps the runtime and reads the part transforms or the
 * pose's current values.
 */
#include "engine/render/character_pose.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// The shipped controller, not a fixture: its IsRunning, IsCombat and IsDead parameters and its Run
// and Death states are named in the tests, so renaming one there fails here.
const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

class CharacterPoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = GameObject::Create("Soldier");
    // Inactive while it is put together, so the first active frame finds the controller loaded and
    // the parts at their rest places.
    root->SetActive(false);
    animator = root->AddComponent<Animator>();
    ASSERT_TRUE(animator->LoadController(kPeople));
    body = Part("Body", {0, 1.0f, 0});
    head = Part("Head", {0, 1.8f, 0});
    legL = Part("LegL", {-0.15f, 0.4f, 0});
    pose = root->AddComponent<CharacterPose>();
    root->SetActive(true);
  }
  // Makes a child of the root; the position given is the rest place that the tests measure from.
  Transform* Part(const char* name, Vec3 at) {
    GameObject* g = GameObject::Create(name, root->transform());
    g->transform()->SetLocalPosition(at);
    g->AddComponent<MeshRenderer>();
    return g->transform();
  }
  Runtime rt;
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  CharacterPose* pose = nullptr;
  Transform *body = nullptr, *head = nullptr, *legL = nullptr;
};

}  // namespace

TEST_F(CharacterPoseTest, IdleBreathesGentlyAroundTheRestPose) {
  EXPECT_TRUE(pose->HasPart(0));
  EXPECT_FALSE(pose->HasPart(4));  // no arms: simply not posed
  // Both start outside the range the body can reach, so the first frame replaces them. The 120
  // frames must take in a full breath, as both the top and the bottom are checked.
  float lo = 10, hi = -10;
  for (int i = 0; i < 120; ++i) {
    rt.Step();
    lo = std::min(lo, body->localPosition().y);
    hi = std::max(hi, body->localPosition().y);
  }
  EXPECT_NEAR(hi - 1.0f, pose->breathAmplitude, 2e-3f);
  EXPECT_NEAR(1.0f - lo, pose->breathAmplitude, 2e-3f);
  EXPECT_EQ(legL->localRotation(), math::Identity());
}

TEST_F(CharacterPoseTest, RunningSwingsTheLegsAndBobsHigher) {
  animator->SetBool("IsRunning", true);
  float maxSwing = 0, maxBob = 0;
  for (int i = 0; i < 60; ++i) {
    rt.Step();
    // The angle from rest has no sign, so a swing to either side counts. Frames may fall just
    // beside the peak, which the tolerance of 1 allows for.
    maxSwing = std::max(maxSwing, math::Angle(legL->localRotation(), math::Identity()));
    maxBob = std::max(maxBob, body->localPosition().y - 1.0f);
  }
  EXPECT_EQ(animator->CurrentStateName(0), "Run");
  EXPECT_NEAR(maxSwing, pose->legSwing, 1.0f);
  EXPECT_GT(maxBob, pose->breathAmplitude * 2);
}

TEST_F(CharacterPoseTest, DeathFallsOverAndHoldsThenRestsWhenSwitchedOff) {
  animator->SetTrigger("IsDead");
  rt.StepFrames(120);  // longer than the death state
  ASSERT_EQ(animator->CurrentStateName(0), "Death");
  EXPECT_FLOAT_EQ(pose->current().fall, 1.0f);
  // The head, 1.8 m up at rest, now lies near the ground behind the feet.
  EXPECT_LT(std::abs(head->localPosition().y), 0.1f);
  // A full fall is a quarter turn about the feet: (0, 1.8, 0) goes to about (0, 0, -1.8), which
  // meets both limits.
  EXPECT_LT(head->localPosition().z, -1.5f);
  // Switching the root off must put the parts back at once, without another step, and exactly: the
  // checks below have no tolerance.
  root->SetActive(false);
  EXPECT_EQ(head->localPosition(), Vec3(0, 1.8f, 0));
  EXPECT_EQ(body->localRotation(), math::Identity());
}

TEST_F(CharacterPoseTest, CombatLeansForward) {
  animator->SetBool("IsCombat", true);
  rt.StepFrames(30);
  EXPECT_NEAR(pose->current().lean, pose->combatLean, 1e-3f);
  // Leaning forward tips the body's up towards +Z.
  EXPECT_GT((body->localRotation() * math::Up()).z, 0.1f);
}

TEST_F(CharacterPoseTest, WithoutAnAnimatorNothingMoves) {
  GameObject* g = GameObject::Create("Statue");
  GameObject* b = GameObject::Create("Body", g->transform());
  b->transform()->SetLocalPosition({0, 1, 0});
  // Added after the body has its place, on an object without an Animator. The fixture's soldier is
  // stepped as well but not looked at.
  g->AddComponent<CharacterPose>();
  rt.StepFrames(30);
  EXPECT_EQ(b->transform()->localPosition(), Vec3(0, 1, 0));
}
