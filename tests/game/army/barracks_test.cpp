// Barracks production, the hand-over of the army and its return, and the
// counters across join, return and death, on the real engine.
#include <gtest/gtest.h>

#include "army_test_rig.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/ai/player_ai_movement.h"
#include "game/army/army_joiner.h"

namespace army_test {
namespace {

using engine::GameObject;

// Soldiers move between two lists here: `army` at the base and `armyInComand` behind the leader.
// `currentNumberOfUnits` follows those at the base, while `CountOfUnits` is the capacity left
// there, so both drop on a join and climb on a return. Time passes by stepping the runtime, and
// most tests call the join and return directly; the last one lets a trigger zone make those calls.
// Controllers are looked up through a reference that may be dead, in which case the result is
// null, so a soldier must be known to be alive before his controller is used.
PlayerAIMovement* Controller(const engine::Ref<GameObject>& soldier) {
  return soldier ? soldier->GetComponent<PlayerAIMovement>() : nullptr;
}

TEST_F(ArmyTest, SpawnsOnlyInPlayUpToCapacityAtHomeSpotsWithTheLevelLook) {
  Side s = MakeSide(/*capacity=*/3, /*poses=*/5, /*slots=*/5, /*spawnSpeed=*/1);
  s.barracks->unitLvl = 2;
  UIManager::currentState = GameState::Menu;
  // Three seconds would be enough for three soldiers at this spawn speed. Exactly one after the
  // next 1.1 seconds shows that time spent in the menu is not made up for later.
  StepSeconds(3);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 0) << "no soldier before play begins";

  UIManager::currentState = GameState::Game;
  StepSeconds(1.1f);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 1);
  StepSeconds(5);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 3) << "capacity caps the production";
  ASSERT_EQ(s.barracks->army.size(), 3u);
  EXPECT_EQ(s.barracks->ActiveSquadPoses().size(), 3u) << "the first `capacity` poses switch on";

  for (size_t i = 0; i < 3; ++i) {
    const auto& unit = s.barracks->army[i];
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->transform()->parent(), s.home->transform());
    // Soldier, pose and busy checker share one index: soldier `i` has the `i`-th active pose as
    // his start position, and that pose's checker is busy.
    EXPECT_EQ(Controller(unit)->StartPos(), s.barracks->ActiveSquadPoses()[i]->transform());
    EXPECT_TRUE(s.barracks->_busyPointCheckersOnBase[i]->IsBusy());
    // The looks are children of the soldier's first child, so the fixture template must keep them
    // there. Level 2 switches on index 2 and leaves 0 and 1 off.
    auto* looks = unit->transform()->GetChild(0);
    for (int look = 0; look < 3; ++look)
      EXPECT_EQ(looks->GetChild(look)->gameObject()->activeSelf(), look == 2) << "look " << look;
  }
}

// A soldier level past the looks (rewards raise it) showed no look at all.
TEST_F(ArmyTest, ALevelPastTheLooksWearsTheLastLook) {
  Side s = MakeSide(/*capacity=*/1, /*poses=*/2, /*slots=*/2, /*spawnSpeed=*/1);
  // The template is checked for looks 0 to 2, so level 7 must be held to index 2.
  s.barracks->unitLvl = 7;
  UIManager::currentState = GameState::Game;
  StepSeconds(1.1f);
  ASSERT_EQ(s.barracks->army.size(), 1u);
  auto* looks = s.barracks->army[0]->transform()->GetChild(0);
  for (int look = 0; look < 3; ++look)
    EXPECT_EQ(looks->GetChild(look)->gameObject()->activeSelf(), look == 2) << "look " << look;
}

TEST_F(ArmyTest, CountersHoldAcrossJoinDeathAndReturnAndTheFallenIsReplaced) {
  Side s = MakeSide(3, 5, 5, 1);
  StepSeconds(3.5f);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 3);

  s.barracks->JoinUnitToArmy(LeaderCollider(s));
  EXPECT_TRUE(s.barracks->IsPressed());
  EXPECT_TRUE(s.barracks->army.empty());
  ASSERT_EQ(s.barracks->armyInComand.size(), 3u);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 0);
  // Capacity leaves with the soldiers: 3 places minus 3 joined is 0, so the barracks does not
  // refill while they serve.
  EXPECT_EQ(s.barracks->CountOfUnits(), 0);
  for (size_t i = 0; i < 3; ++i) {
    auto* c = Controller(s.barracks->armyInComand[i]);
    EXPECT_EQ(c->CurrentState(), AIState::BaseState);
    EXPECT_EQ(c->LeaderUnit(), s.leader->transform());
    EXPECT_EQ(c->UnitsPoint(), s.slots[i]->transform());
    EXPECT_EQ(s.slots[i]->Unit(), s.barracks->armyInComand[i].get());
    EXPECT_EQ(s.barracks->armyInComand[i]->transform()->parent(), s.squad->transform());
  }

  // A soldier falls while serving: its place comes back the next frame and
  // the barracks makes a new one, no sooner than its spawn delay.
  engine::Destroy(s.barracks->armyInComand[1].get());
  // Two steps are needed: destruction takes effect at the end of the first frame, and the barracks
  // sees the dead reference in its update during the second.
  rt.Step();
  rt.Step();
  EXPECT_EQ(s.barracks->armyInComand.size(), 2u);
  EXPECT_EQ(s.barracks->CountOfUnits(), 1);
  EXPECT_FALSE(s.slots[1]->IsBusy()) << "the slot of the fallen frees itself";
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 0);
  StepSeconds(1.1f);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 1) << "replaced after the spawn delay";

  s.barracks->ReturnArmyToBase(LeaderCollider(s));
  EXPECT_FALSE(s.barracks->IsPressed());
  EXPECT_TRUE(s.barracks->armyInComand.empty());
  // Two survivors plus the one replacement make 3. The capacity adds up the same way: 1 place
  // regained from the fallen and 2 brought back.
  EXPECT_EQ(s.barracks->army.size(), 3u);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 3);
  EXPECT_EQ(s.barracks->CountOfUnits(), 3);
  for (auto& unit : s.barracks->army) {
    EXPECT_EQ(Controller(unit)->CurrentState(), AIState::StartState);
    EXPECT_EQ(unit->transform()->parent(), s.home->transform());
  }
  StepSeconds(3);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 3) << "full again: no more soldiers";
}

TEST_F(ArmyTest, SoldierFallenJustBeforeTheReturnStillGivesItsPlaceBack) {
  Side s = MakeSide(2, 5, 5, 100);
  // The short delay yields both soldiers within 1.2 seconds. Raising it to 100 afterwards keeps a
  // replacement from blurring the counts below.
  s.barracks->spawnSpeed = 0.5f;
  StepSeconds(1.2f);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 2);
  s.barracks->spawnSpeed = 100;
  s.barracks->JoinUnitToArmy(LeaderCollider(s));
  // Destroyed at the end of this frame; the return comes before the barracks' next update.
  engine::Destroy(s.barracks->armyInComand[0].get());
  rt.Step();
  s.barracks->ReturnArmyToBase(LeaderCollider(s));
  // The one survivor brings back one place and the fallen another, so capacity is 2 with 1 soldier
  // present. Without the count of the fallen at the return, it would stay at 1.
  EXPECT_EQ(s.barracks->CountOfUnits(), 2);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 1);
  EXPECT_EQ(s.barracks->army.size(), 1u);
}

TEST_F(ArmyTest, SoldiersBeyondTheFreeSlotsStayAtBaseAndAreListedOnReturn) {
  Side s = MakeSide(3, 5, /*slots=*/2, 1);
  StepSeconds(3.5f);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 3);
  // The join empties `army`, so the third soldier has to be held by a separate reference to be
  // checked afterwards.
  engine::Ref<GameObject> third = s.barracks->army[2];

  s.barracks->JoinUnitToArmy(LeaderCollider(s));
  EXPECT_EQ(s.barracks->armyInComand.size(), 2u);
  // The list and the counter part here: the soldier without a slot is no longer listed, yet is
  // still counted. The return must list him again, giving 2 + 1 = 3.
  EXPECT_TRUE(s.barracks->army.empty());
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 1) << "the one left behind still counts";
  EXPECT_EQ(Controller(third)->CurrentState(), AIState::StartState);
  EXPECT_EQ(third->transform()->parent(), s.home->transform());

  rt.Step();
  s.barracks->ReturnArmyToBase(LeaderCollider(s));
  EXPECT_EQ(s.barracks->army.size(), 3u);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 3);
  EXPECT_EQ(s.barracks->CountOfUnits(), 3);
}

TEST_F(ArmyTest, StopBarracksSequenceEndsProductionAndSwitchesTheBaseOff) {
  Side s = MakeSide(3, 5, 5, 1);
  // One soldier out of three leaves room for more, so a count that stays at 1 later is due to the
  // stop and not to the capacity.
  StepSeconds(1.1f);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 1);
  auto* own = s.barracks->gameObject()->AddComponent<engine::BoxCollider>();
  s.barracks->StopBarracksSequence();
  EXPECT_FALSE(own->enabled());
  // The parent is the rig's `Base` object, which also holds the building, the poses and the
  // soldiers' home, so all of them go inactive with it.
  EXPECT_FALSE(s.barracks->transform()->parent()->gameObject()->activeSelf());
  StepSeconds(3);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 1);
}

}  // namespace
}  // namespace army_test

namespace army_test {
namespace {

TEST_F(ArmyTest, JoiningZoneInAndOutOnSuccessiveFramesTakesEverySoldierAgain) {
  Side s = MakeSide(3, 5, 5, 1);
  auto* zoneObject = GameObject::Create("JoinZone");
  auto* box = zoneObject->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({4, 2, 4});
  auto* joiner = zoneObject->AddComponent<ArmyJoiner>();
  joiner->leaderUnit.Reset(s.leader);
  joiner->_unitsPurchaseController.Reset(s.barracks);
  // The leader needs a collider before he can set off the trigger. He starts at x = 20, outside
  // the box, which reaches from -2 to 2.
  LeaderCollider(s);
  StepSeconds(3.5f);
  ASSERT_EQ(s.barracks->currentNumberOfUnits, 3);

  // Somebody else walking through changes nothing.
  auto* stranger = GameObject::Create("Stranger");
  stranger->AddComponent<engine::CharacterController>();
  // The stranger is created at the origin, inside the zone, so these frames cover his entry and
  // the move to x = 30 covers his exit.
  rt.StepFrames(2);
  stranger->transform()->SetPosition({30, 0, 0});
  rt.StepFrames(2);
  EXPECT_FALSE(s.barracks->IsPressed());

  s.leader->transform()->SetPosition({0, 0, 0});
  rt.Step();
  s.leader->transform()->SetPosition({20, 0, 0});
  rt.Step();
  EXPECT_TRUE(s.barracks->IsPressed());
  EXPECT_EQ(s.barracks->armyInComand.size(), 3u);

  // With the army serving, one step inside brings it home, and the next step outside sends it off
  // again. The soldiers therefore get a single frame at the base between return and join.
  s.leader->transform()->SetPosition({0, 0, 0});
  rt.Step();
  EXPECT_FALSE(s.barracks->IsPressed());
  EXPECT_EQ(s.barracks->army.size(), 3u);
  s.leader->transform()->SetPosition({20, 0, 0});
  rt.Step();
  EXPECT_EQ(s.barracks->armyInComand.size(), 3u) << "the just-returned soldiers join again";
  EXPECT_EQ(s.barracks->CountOfUnits(), 0);
  EXPECT_EQ(s.barracks->currentNumberOfUnits, 0);
}

}  // namespace
}  // namespace army_test
