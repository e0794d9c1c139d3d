// The soldiers' controllers: running to the slot, the boots' speed, keeping
// place with the joystick, and a hand-over while fetching a weapon.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/enemy_ai_movement.h"
#include "game/ai/leader_run_speed.h"
#include "game/ai/player_ai_movement.h"
#include "game/combat/weapons.h"
#include "game/player/character_movement.h"
#include "tests/engine/nav/nav_test_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// It is a Behaviour so that it can be attached and switched off, and a LeaderRunSpeed so that the
// soldier can ask it for a speed. 15 differs from the 20 he runs without boots, which shows where
// his speed came from.
class BootsStandIn : public engine::Behaviour, public LeaderRunSpeed {
 public:
  float MovementSpeed() const override { return 15; }
};

// One runtime lasts for a whole test, so the cases of a table share the leader and the slot, and
// soldiers of earlier cases stay in the scene.
class SoldierTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  GameObject* leader = nullptr;
  GameObject* slot = nullptr;

  void SetUp() override {
    UIManager::currentState = GameState::Game;
    // The joystick's value is static and would carry over into the next test, so it is cleared
    // here and again in TearDown.
    CharacterMovement::LeadersMovement = Vec3(0);
    leader = GameObject::Create("Leader");
    leader->SetTag("PlayerLeader");
    leader->transform()->SetPosition({0, 0, 0});
    // A child of the leader, so the slot moves along with him.
    slot = GameObject::Create("Slot", leader->transform());
    slot->transform()->SetPosition({1, 0, 0});
  }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    CharacterMovement::LeadersMovement = Vec3(0);
  }

  template <typename T>
  T* MakeSoldier(Vec3 at) {
    GameObject* g = GameObject::Create("Soldier");
    g->transform()->SetPosition(at);
    return g->AddComponent<T>();
  }
  // The leader and the slot are given before the state, so that the run to the slot does not begin
  // without a target.
  void HandOver(SoldierMovement* s) {
    s->SetLeaderUnit(leader->transform());
    s->SetUnitsPoint(slot->transform());
    s->SetCurrentState(AIState::BaseState);
  }
};

TEST_F(SoldierTest, PlayerSoldierArrivesCloserThanHalfAUnit) {
  struct Case {
    float distance;
    float reach;  // 0: no tuning file, the default half unit
    AIState expected;
  };
  // Measured from the slot at x 1. Under the default reach of 0.5, 0.4 has arrived and 0.6 has
  // not; a reach of 0.8 takes in the 0.6, and one of 0.3 shuts out the 0.4.
  for (Case c : {Case{0.4f, 0, AIState::CommandState}, Case{0.6f, 0, AIState::BaseState},
                 Case{0.6f, 0.8f, AIState::CommandState}, Case{0.4f, 0.3f, AIState::BaseState}}) {
    SCOPED_TRACE(c.distance);
    // No NavMeshAgent is added, so none carries him closer during the three frames.
    auto* s = MakeSoldier<PlayerAIMovement>(Vec3(1 + c.distance, 0, 0));
    if (c.reach > 0) {
      s->tuning = std::make_shared<AITuning>();
      s->tuning->playerSlotReach = c.reach;
    }
    HandOver(s);
    rt.StepFrames(3);
    EXPECT_EQ(s->CurrentState(), c.expected);
  }
}

TEST_F(SoldierTest, PlayerSoldierRunsAtTheBootsSpeedOnlyWhileTheyAreOn) {
  struct Case {
    const char* name;
    bool boots;
    bool enabled;
    float speed;
  };
  for (Case c : {Case{"no boots", false, false, 20}, Case{"boots on", true, true, 15},
                 Case{"boots off", true, false, 20}}) {
    SCOPED_TRACE(c.name);
    // Boots from the case before are removed, and the step lets them go before the next pair is
    // put on.
    if (auto* old = leader->GetComponent<BootsStandIn>()) engine::Destroy(old);
    rt.Step();
    if (c.boots) leader->AddComponent<BootsStandIn>()->SetEnabled(c.enabled);
    auto* s = MakeSoldier<PlayerAIMovement>({5, 0, 5});
    auto* agent = s->gameObject()->AddComponent<engine::NavMeshAgent>();
    HandOver(s);
    rt.StepFrames(2);
    EXPECT_FLOAT_EQ(agent->Speed(), c.speed);
  }
}

TEST_F(SoldierTest, PlayerSoldierInTheArmyFollowsTheJoystickAndStandsWhenReleased) {
  // 0.2 from the slot at x 1, within the default reach, so the first frame already puts him in the
  // army.
  auto* s = MakeSoldier<PlayerAIMovement>({1.2f, 0, 0});
  s->gameObject()->AddComponent<engine::CharacterController>();
  HandOver(s);
  rt.Step();
  ASSERT_EQ(s->CurrentState(), AIState::CommandState);
  const Vec3 facing = s->transform()->forward();
  const Vec3 at = s->transform()->position();
  rt.StepFrames(30);
  EXPECT_NEAR(glm::length(s->transform()->position() - at), 0, 1e-4) << "released: stands";
  EXPECT_NEAR(glm::dot(s->transform()->forward(), facing), 1, 1e-4) << "released: no turning";

  // Pushed right while at its place beside the leader: moves and turns that way.
  CharacterMovement::LeadersMovement = Vec3(1, 0, 0);
  rt.Step();
  // One frame at 5 units a second: 5/60, about 0.083.
  EXPECT_NEAR(s->transform()->position().x - at.x, 5.0f / 60.0f, 1e-3);
  rt.StepFrames(10);
  EXPECT_GT(glm::dot(s->transform()->forward(), Vec3(1, 0, 0)), 0.9f);
  // Once it has drifted away from its place the joystick no longer pushes it.
  const float x = s->transform()->position().x;
  // Pushed all the way, 20 frames would carry it about 1.67 further. Staying under 0.75 shows that
  // the push ended on the way.
  rt.StepFrames(20);
  EXPECT_LT(s->transform()->position().x - x, 0.75f);
}

class EnemySoldierTest : public SoldierTest {
 protected:
  void SetUp() override {
    // The base fixture goes first: it sets up the game state, the leader and the slot that these
    // tests use.
    SoldierTest::SetUp();
    nav = &rt.activeScene()->System<engine::NavigationSystem>();
    ASSERT_EQ(nav->Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "army").status,
              engine::NavStatus::Ok);
  }
  engine::NavigationSystem* nav = nullptr;
  static constexpr float s_meshHeight = 0.1f;
};

TEST_F(EnemySoldierTest, HandedOverWhileFetchingAWeaponRunsStraightToItsSlot) {
  // On the mesh's surface, so that arriving is a matter of the flat distance.
  const float y = s_meshHeight;
  leader->transform()->SetPosition({-8, y, -8});
  slot->transform()->SetPosition({-7, y, -8});
  auto* weapons = GameObject::Create("WeaponPlace");
  // The weapon lies at x 8 and the slot at x -7, so the agent's destination shows plainly which of
  // the two he is running to.
  weapons->transform()->SetPosition({8, 0, -8});
  GameObject::Create("Gun", weapons->transform());

  auto* s = MakeSoldier<EnemyAIMovement>({0, 0, -6});
  auto* agent = s->gameObject()->AddComponent<engine::NavMeshAgent>();
  GameObject::Create("Hands", s->transform())->AddComponent<WeaponsUnitsHandler>();
  s->SetWeaponPlace(weapons->transform());
  rt.StepFrames(2);
  // Makes sure he is really on his way to the weapon; otherwise the hand-over would interrupt
  // nothing.
  EXPECT_LT(engine::math::Distance(agent->Destination(), {8, 0, -8}), 0.5f);

  HandOver(s);
  rt.Step();
  EXPECT_LT(engine::math::Distance(agent->Destination(), {-7, 0, -8}), 0.5f);
  EXPECT_FLOAT_EQ(agent->Speed(), 16);

  // On arrival it follows with the offset it had at that moment, also as the leader turns.
  for (int i = 0; i < 600 && s->CurrentState() != AIState::CommandState; ++i) rt.Step();
  ASSERT_EQ(s->CurrentState(), AIState::CommandState)
      << "still "
      << engine::math::Distance(s->transform()->position(), slot->transform()->position())
      << " from the slot, at " << s->transform()->position().x << " "
      << s->transform()->position().y << " " << s->transform()->position().z;
  // Leader minus soldier, the same direction as the stored offset. His goal is therefore the
  // leader's position minus the offset.
  const Vec3 before = leader->transform()->position() - s->transform()->position();
  rt.Step();  // the offset is taken on the first frame of following
  ASSERT_TRUE(s->isSet);
  const Vec3 offset = s->offset;
  EXPECT_LT(glm::length(offset - before), 0.5f);
  // The offset is kept in world axes and does not turn with the leader. At about {-1, 0, 0} it
  // puts the goal near {-7, 8} on the ground, whichever way he faces.
  leader->transform()->SetRotation(engine::math::Euler(0, 90, 0));
  leader->transform()->SetPosition({-8, 0, 8});
  rt.Step();
  EXPECT_EQ(s->offset, offset);
  EXPECT_LT(engine::math::Distance(agent->Destination(), Vec3(-8, y, 8) - offset), 0.5f);
}

}  // namespace
