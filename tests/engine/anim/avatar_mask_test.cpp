/*
 * Checks which body parts an animator layer may pose, from the mask value itself to its effect on
 * real transforms. The controllers are parsed from a small JSON text whose mask entry each case
 * supplies. Parsing puts a mask on each layer, the animator state can replace it while running,
 * and the character pose applies it when the runtime steps.
 */
#include "engine/anim/avatar_mask.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/character_pose.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// One base layer and one flying layer whose mask the case chooses.
std::string FlyController(const std::string& maskJson) {
  // The mask text is pasted in as it stands, so it must bring its own trailing comma; an empty
  // text leaves the field out.
  return R"({"parameters": [],
    "layers": [
      {"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 2}]},
      {"name": "Fly", "weight": 1, )" +
         maskJson + R"( "defaultState": "Hover", "states": [{"name": "Hover", "length": 1.6}]}]})";
}

}  // namespace

TEST(AvatarMask, PartsSwitchOnAndOffAndAllHoldsEveryPart) {
  AvatarMask m = AvatarMask::None();
  EXPECT_FALSE(m.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm));
  m.SetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm, true);
  m.SetHumanoidBodyPartActive(AvatarMaskBodyPart::RightFingers, true);
  EXPECT_TRUE(m.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm));
  EXPECT_FALSE(m.GetHumanoidBodyPartActive(AvatarMaskBodyPart::RightArm));
  m.SetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm, false);
  EXPECT_FALSE(m.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm));
  EXPECT_TRUE(AvatarMask().IsAll());
  EXPECT_FALSE(m.IsAll());
  // Out of range asks nothing and changes nothing.
  EXPECT_FALSE(m.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LastBodyPart));
}

TEST(AvatarMask, ControllerLayersReadTheirMaskAndCodeMayReplaceIt) {
  auto load = AnimatorController::Parse(FlyController(R"("mask": ["LeftLeg", "RightLeg"],)"),
                                        "fly.json", false);
  ASSERT_TRUE(load.controller) << load.error;
  const AvatarMask& base = load.controller->Layers()[0].mask;
  const AvatarMask& fly = load.controller->Layers()[1].mask;
  EXPECT_TRUE(base.IsAll()) << "a layer without a mask poses every part";
  EXPECT_TRUE(fly.GetHumanoidBodyPartActive(AvatarMaskBodyPart::RightLeg));
  EXPECT_FALSE(fly.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm));

  AnimatorState state(load.controller);
  AvatarMask arms = AvatarMask::None();
  arms.SetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm, true);
  // The new mask belongs to this state alone. The controller's stays as parsed, which is why fly
  // can still be compared with it after the reset.
  state.SetLayerMask(1, arms);
  EXPECT_EQ(state.GetLayerMask(1), arms);
  state.Reset();
  EXPECT_EQ(state.GetLayerMask(1), fly) << "a reset goes back to the controller's mask";
}

TEST(AvatarMask, BadMasksAreRefusedNamingTheLayerAndEntry) {
  struct Case {
    const char* mask;
    const char* expected;
  } cases[] = {
      {R"("mask": "LeftArm",)", "\"Fly\": field \"mask\": expected an array"},
      {R"("mask": ["LeftArm", 3],)", "field \"mask[1]\": expected a string"},
      {R"("mask": ["LeftWing"],)", "field \"mask[0]\": unknown body part \"LeftWing\""},
  };
  // Only pieces of the message are looked for, so its wording may grow as long as it names the
  // file, the field and, for a bad entry, its index.
  for (const Case& c : cases) {
    auto load = AnimatorController::Parse(FlyController(c.mask), "fly.json", false);
    EXPECT_FALSE(load.controller) << c.mask;
    EXPECT_NE(load.error.find("fly.json"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(c.expected), std::string::npos) << load.error;
  }
}

// A layer poses only the parts its mask holds: the flying pose trails the
// legs, and with the legs masked out it leaves them alone.
TEST(AvatarMask, CharacterPoseMovesOnlyTheMaskedParts) {
  struct Case {
    const char* mask;
    bool legsMove, armsMove;
  } cases[] = {
      {R"("mask": ["LeftLeg", "RightLeg"],)", true, false},
      {R"("mask": ["LeftArm", "RightArm"],)", false, true},
      {"", true, true},
  };
  for (const Case& c : cases) {
    // A new runtime for each case keeps the objects of one case out of the next.
    Runtime rt;
    auto load = AnimatorController::Parse(FlyController(c.mask), "fly.json", false);
    ASSERT_TRUE(load.controller) << load.error;
    GameObject* root = GameObject::Create("Flyer");
    // The object is kept inactive while it is put together, so the controller and the limbs are in
    // place before its components wake.
    root->SetActive(false);
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(load.controller);
    auto part = [&](const char* name) {
      GameObject* g = GameObject::Create(name, root->transform());
      g->AddComponent<MeshRenderer>();
      return g->transform();
    };
    Transform* legL = part("LegL");
    Transform* armR = part("ArmR");
    root->AddComponent<CharacterPose>();
    root->SetActive(true);
    rt.StepFrames(10);
    // The turn is measured in degrees from the unrotated pose. More than 10 counts as moved, and
    // comparing that with the flag also catches a masked limb that moves when it should not.
    const float legTurn = math::Angle(legL->localRotation(), math::Identity());
    const float armTurn = math::Angle(armR->localRotation(), math::Identity());
    EXPECT_EQ(legTurn > 10.0f, c.legsMove) << c.mask << " leg turned " << legTurn;
    EXPECT_EQ(armTurn > 10.0f, c.armsMove) << c.mask << " arm turned " << armTurn;

    // At weight 0 the layer gives nothing, whatever its mask.
    animator->SetLayerWeight(1, 0);
    // The limbs must come back to under 1 degree, not merely stop, so the pose is worked out anew
    // each frame and the earlier turn does not stay behind.
    rt.StepFrames(2);
    EXPECT_LT(math::Angle(legL->localRotation(), math::Identity()), 1.0f) << c.mask;
    EXPECT_LT(math::Angle(armR->localRotation(), math::Identity()), 1.0f) << c.mask;
  }
}
