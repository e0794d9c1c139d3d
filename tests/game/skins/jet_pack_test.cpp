/*
 * Checks the looks that change how the leader moves. Switching the jet pack hero on enables the
 * JetPackController beside the animator, which lifts the looks and then weighs two animator layers
 * against each other, flying and combat, by the IsCombat flag and the minigun. The boots' handler
 * instead passes a speed to the leader's CharacterMovement on its first frame. The tests switch
 * objects or flags and step frames before reading what the components do per frame.
 */
#include "game/skins/jet_pack.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/player/character_movement.h"

using engine::GameObject;

namespace {
const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

// A leader with the people's animator, his looks under "Looks" (the jet pack
// hero among them) and the disabled jet pack beside the animator.
class JetPackTest : public ::testing::Test {
 protected:
  // The leader is inactive while he is put together, so nothing wakes with half its references.
  // The hero stays off when the leader is switched on at the end, which leaves the controller
  // disabled until a test wears the look.
  void SetUp() override {
    leader = GameObject::Create("Leader");
    leader->SetActive(false);
    animator = leader->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->LoadController(kPeople));
    looks = GameObject::Create("Looks", leader->transform());
    pack = leader->AddComponent<JetPackController>();
    pack->SetEnabled(false);
    pack->lifted.Reset(looks->transform());
    pack->jetPack.Reset(GameObject::Create("Pack", looks->transform()));
    pack->jetPack->SetActive(false);
    // The mask starts without any body part, so the arms found in it later were put there by the
    // controller.
    pack->_avatarMask = engine::AvatarMask::None();
    hero = GameObject::Create("JetHero", looks->transform());
    hero->SetActive(false);
    helmet = GameObject::Create("Helmet", hero->transform());
    helmet->SetActive(false);
    auto* activator = hero->AddComponent<JetPackActivator>();
    activator->helmet.Reset(helmet);
    leader->SetActive(true);
  }
  float Fly() const { return animator->GetLayerWeight(JetPackController::kFlyLayer); }
  float Aim() const { return animator->GetLayerWeight(JetPackController::kCombatLayer); }

  engine::Runtime rt;
  GameObject *leader = nullptr, *looks = nullptr, *hero = nullptr, *helmet = nullptr;
  engine::Animator* animator = nullptr;
  JetPackController* pack = nullptr;
};
}  // namespace

TEST_F(JetPackTest, WearingTheHeroRaisesTheLooksAMetreAndFlies) {
  // The controller and the helmet are checked before a frame is stepped: both follow from the
  // activation itself, while the rise needs frames.
  hero->SetActive(true);
  EXPECT_TRUE(pack->enabled());
  EXPECT_TRUE(helmet->activeSelf());
  rt.StepFrames(30);  // past the 0.35 s rise
  EXPECT_NEAR(looks->transform()->localPosition().y, 1.0f, 1e-4);
  EXPECT_NEAR(leader->transform()->position().y, 0.0f, 1e-6) << "the collider stays on the ground";
  EXPECT_TRUE(pack->jetPack->activeSelf());
  EXPECT_EQ(Fly(), 1.0f);
  EXPECT_EQ(Aim(), 0.0f);

  // Taking the look off hides the helmet but does not lower him; putting it
  // on again does not raise him higher.
  hero->SetActive(false);
  EXPECT_FALSE(helmet->activeSelf());
  hero->SetActive(true);
  // Thirty frames are half a second, long enough for another rise to show. A lift added to the
  // current height would end at 2.0 instead of 1.0.
  rt.StepFrames(30);
  EXPECT_NEAR(looks->transform()->localPosition().y, 1.0f, 1e-4);
}

TEST_F(JetPackTest, CombatSwitchesToTheArmsFreePoseAndBackWithTheArmsInTheMask) {
  hero->SetActive(true);
  // One frame outside combat comes first, so the flag set next is a change the controller sees
  // while already flying.
  rt.Step();
  animator->SetBool("IsCombat", true);
  rt.Step();
  EXPECT_TRUE(pack->isDisabledBodyParts);
  EXPECT_EQ(Fly(), 0.0f);
  EXPECT_EQ(Aim(), 1.0f);
  animator->SetBool("IsCombat", false);
  rt.Step();
  EXPECT_FALSE(pack->isDisabledBodyParts);
  EXPECT_EQ(Fly(), 1.0f);
  EXPECT_EQ(Aim(), 0.0f);
  const engine::AvatarMask mask = animator->GetLayerMask(JetPackController::kCombatLayer);
  using P = engine::AvatarMaskBodyPart;
  for (P part : {P::LeftArm, P::LeftFingers, P::RightArm, P::RightFingers})
    EXPECT_TRUE(mask.GetHumanoidBodyPartActive(part)) << engine::AvatarMask::PartName(part);
  EXPECT_FALSE(mask.GetHumanoidBodyPartActive(P::LeftLeg));
}

TEST_F(JetPackTest, WithTheMinigunShownTheCombatPoseStaysOnOutsideCombat) {
  GameObject* minigun = GameObject::Create("Minigun", looks->transform());
  // The minigun object is active from its creation, and that is what keeps the combat layer at
  // full weight although IsCombat was never set.
  pack->miniGun.Reset(minigun);
  hero->SetActive(true);
  rt.StepFrames(3);
  EXPECT_EQ(Aim(), 1.0f);
  EXPECT_EQ(Fly(), 0.0f);
  // Hiding the gun is followed by one round of combat, and the flying pose is checked after that
  // round has ended.
  minigun->SetActive(false);
  animator->SetBool("IsCombat", true);
  rt.Step();
  animator->SetBool("IsCombat", false);
  rt.Step();
  EXPECT_EQ(Fly(), 1.0f) << "without the minigun he flies again outside combat";
}

TEST(HermesBoots, TheBootsShowAndSetTheLeadersSpeedOnceAtTheirFirstFrame) {
  engine::Runtime rt;
  GameObject* leader = GameObject::Create("Leader");
  leader->SetActive(false);
  auto* movement = leader->AddComponent<CharacterMovement>();
  GameObject* look = GameObject::Create("BootsHero", leader->transform());
  GameObject* boots = GameObject::Create("Boots", look->transform());
  boots->SetActive(false);
  GameObject* socket = GameObject::Create("Socket", look->transform());
  auto* handler = look->AddComponent<HermesBootsHandler>();
  handler->hermesBoots.emplace_back(boots);
  handler->effectSocket.Reset(socket);
  leader->SetActive(true);
  // Before the first frame the leader still has his own speed of 5; the handler replaces it with
  // 15 in the step below, not on waking.
  EXPECT_EQ(movement->Speed(), 5.0f);
  rt.Step();
  EXPECT_TRUE(boots->activeSelf());
  EXPECT_EQ(movement->Speed(), 15.0f);
  EXPECT_EQ(handler->MovementSpeed(), 15.0f);
  // The new figure comes after the handler's first frame, so it changes what MovementSpeed returns
  // while the leader keeps 15.
  handler->SetMovementSpeed(20);
  rt.StepFrames(3);
  EXPECT_EQ(movement->Speed(), 15.0f) << "a later change does not reach the leader";
  EXPECT_EQ(handler->MovementSpeed(), 20.0f) << "the soldiers read the new figure";
}
