// The player's leader under the joystick, and the camera that trails him.
#include "game/player/character_movement.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/input.h"
#include "engine/ui/virtual_joystick.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/enemy_health.h"
#include "game/combat/player_health.h"
#include "game/combat/shoot_combat.h"
#include "game/player/camera_following.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The path is absolute because TURF_SOURCE_DIR comes from the build, so the controller loads
// whatever directory the test is run from.
const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

// Each test gets a fresh scene with a joystick and an armed leader. A test sets the stick, steps
// the runtime and reads the leader, his animator and his gun. The pointers below are plain
// observers filled in by SetUp, while the game state, the stick and the shared movement vector are
// static and outlive a single test.
class LeaderTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::VirtualJoystick* stick = nullptr;
  CharacterMovement* leader = nullptr;
  engine::Animator* anim = nullptr;
  ShootCombat* gun = nullptr;
  PlayerHealth* health = nullptr;

  void SetUp() override {
    // The game state is static, and some tests here finish with it at LevelComplete or
    // LevelFailed. Setting it again keeps that ending from freezing the leader of the next test.
    UIManager::currentState = GameState::Game;
    stick = GameObject::Create("Joystick")->AddComponent<engine::VirtualJoystick>();
    GameObject* g = GameObject::Create("Leader");
    g->SetTag("PlayerLeader");
    g->SetLayer(engine::LayerMask::NameToLayer("Player"));
    g->transform()->SetPosition(Vec3(0, 1, 0));
    anim = g->AddComponent<engine::Animator>();
    // A failed fatal assertion in SetUp makes gtest skip the test body, so no test runs with the
    // leader pointer still null.
    ASSERT_TRUE(anim->LoadController(kPeople));
    g->AddComponent<engine::CharacterController>();
    health = g->AddComponent<PlayerHealth>();
    health->healthPoints = 300;
    gun = g->AddComponent<ShootCombat>();
    gun->sightRange = 10;
    // This mask and the layer given in MakeEnemy must name the same layer, or the gun's scan would
    // pass over the enemies made here.
    gun->whatIsEnemy = engine::LayerMask::GetMask({"EnemyLayer"});
    leader = g->AddComponent<CharacterMovement>();
    leader->variableJoystick.Reset(stick);
  }
  // The stick keeps its last value in static input state. Without the reset a later test would
  // begin with the leader already walking.
  void TearDown() override { engine::Input::SetGamepadStick(engine::Vec2(0)); }

  // Callers pass y = 1, the leader's own height, so the direction between the two lies flat and
  // the facing checks compare headings.
  GameObject* MakeEnemy(Vec3 at) {
    GameObject* e = GameObject::Create("Enemy");
    e->transform()->SetPosition(at);
    e->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
    e->AddComponent<engine::BoxCollider>();
    e->AddComponent<EnemyHealth>()->healthPoints = 10000;
    return e;
  }
  void Stick(float x, float y) { engine::Input::SetGamepadStick(engine::Vec2(x, y)); }
};

TEST_F(LeaderTest, AtRestNothingMovesAndTheWalkAxesDecay) {
  // Starting the axis at 1 gives it something to lose, so the near-zero check after a second
  // proves a decay and not just an untouched value.
  anim->SetFloat("VelocityZ", 1.0f);
  const engine::Quat facing = leader->transform()->rotation();
  const Vec3 at = leader->transform()->position();
  rt.StepFrames(60);
  EXPECT_FALSE(anim->GetBool("IsRunning"));
  EXPECT_NEAR(anim->GetFloat("VelocityZ"), 0.0f, 0.01f);
  // Position and rotation are compared exactly, since at rest not even a small drift is allowed,
  // while the axis above is eased and so gets a tolerance.
  EXPECT_EQ(leader->transform()->position(), at);
  EXPECT_EQ(leader->transform()->rotation(), facing);
  EXPECT_EQ(CharacterMovement::LeadersMovement, Vec3(0));
}

TEST_F(LeaderTest, WalksAtSpeedTurnsTowardTheWalkAndPublishesTheStick) {
  Stick(1, 0);
  rt.StepFrames(60);
  const Vec3 at = leader->transform()->position();
  // Sixty steps of 1/60 s at 5 m/s make 5 m. The tolerance of 0.2 is a little over two frames of
  // travel, which leaves room for the start.
  EXPECT_NEAR(at.x, 5.0f, 0.2f);  // 5 m/s for a second
  EXPECT_NEAR(at.z, 0.0f, 0.01f);
  // A forward x above 0.99 means he has turned to within about 8 degrees of the walking direction.
  EXPECT_GT(leader->transform()->forward().x, 0.99f);
  EXPECT_TRUE(anim->GetBool("IsRunning"));
  // The stick's x lands in x and its y in z, so the shared vector lies on the ground plane with y
  // at 0.
  EXPECT_EQ(CharacterMovement::LeadersMovement, Vec3(1, 0, 0));
}

TEST_F(LeaderTest, EnemyIsNoticedOnTheNextScanFrameAndFacedWhileStrafing) {
  // This fixes the phase of the scan before the enemy exists. From a remainder of 1, the next step
  // has remainder 2 and the one after is a multiple of 3, so the two checks below fall on known
  // frames.
  rt.StepUntil([] { return engine::Time::frameCount() % 3 == 1; }, 5);
  GameObject* enemy = MakeEnemy(Vec3(-6, 1, 0));
  Stick(0, 1);
  rt.Step();  // frame % 3 == 2: no scan yet
  EXPECT_FALSE(gun->IsEnemyInSightRange());
  rt.Step();  // a multiple of 3: seen and chosen in the same frame
  EXPECT_TRUE(gun->IsEnemyInSightRange());
  EXPECT_EQ(gun->Enemy(), enemy->transform());
  EXPECT_TRUE(anim->GetBool("IsCombat"));
  rt.StepFrames(60);
  // The direction is taken after the walk, because he has moved about 5 m along z by then. Looking
  // along his walk would give a dot product of about -0.65, so a value above 0.95, within about 18
  // degrees, can't come from the walk.
  const Vec3 toEnemy =
      glm::normalize(enemy->transform()->position() - leader->transform()->position());
  EXPECT_GT(glm::dot(leader->transform()->forward(), toEnemy), 0.95f)
      << "faces the enemy, not the walk";
  EXPECT_GT(leader->transform()->position().z, 4.0f) << "still walks";
}

TEST_F(LeaderTest, CombatWithoutAChoosableTargetDoesNotTurnWithTheWalk) {
  GameObject* squad = GameObject::Create("Squad");
  GameObject* rival = MakeEnemy(Vec3(4, 1, 0));
  rival->SetTag("PlayerLeader");
  rival->transform()->SetParent(squad->transform());
  // The rival at 4 m is inside the sight range of 10 and the other squad member at 50 m is far
  // outside it. This gives the case under test: something is in sight, yet Enemy() stays null.
  GameObject::Create("Soldier", squad->transform())->transform()->SetPosition(Vec3(50, 0, 0));
  Stick(1, 0);
  // StepUntil has to give a value of zero or more, which shows that the sighting came within the 5
  // frames allowed. The facing is read after that, since before the sighting he may still turn
  // with the walk.
  ASSERT_GE(rt.StepUntil([&] { return gun->IsEnemyInSightRange(); }, 5), 0);
  const Vec3 facing = leader->transform()->forward();
  rt.StepFrames(30);
  EXPECT_TRUE(gun->IsEnemyInSightRange());
  EXPECT_EQ(gun->Enemy(), nullptr);
  EXPECT_TRUE(anim->GetBool("IsCombat"));
  EXPECT_EQ(leader->transform()->forward(), facing);
  // Half a second at 5 m/s is about 2.5 m, so passing 1 m shows that the legs still obey the stick
  // while the facing is held.
  EXPECT_GT(leader->transform()->position().x, 1.0f);
}

TEST_F(LeaderTest, AfterTheLevelEndsTheStickIsIgnored) {
  for (GameState end : {GameState::LevelComplete, GameState::LevelFailed}) {
    Stick(1, 0);
    // Each round goes back to Game and walks for ten frames first, so the second ending also has
    // to stop a running leader and not one left standing by the first.
    UIManager::currentState = GameState::Game;
    rt.StepFrames(10);
    ASSERT_TRUE(anim->GetBool("IsRunning"));
    UIManager::currentState = end;
    // The position is read after the state changes and before the next step, so the exact
    // comparison below allows not even one more frame of walking.
    const Vec3 at = leader->transform()->position();
    rt.StepFrames(60);
    EXPECT_EQ(leader->transform()->position(), at);
    EXPECT_FALSE(anim->GetBool("IsRunning"));
    EXPECT_NEAR(anim->GetFloat("VelocityZ"), 0.0f, 0.01f);
    EXPECT_NEAR(anim->GetFloat("VelocityX"), 0.0f, 0.01f);
  }
}

TEST_F(LeaderTest, KilledLeaderNoLongerMovesNorWritesTheSharedVector) {
  Stick(0, 1);
  rt.StepFrames(5);
  // The damage of 1000 exceeds his 300 health points. The stick turns from forward to right only
  // after the kill, so a shared vector still at (0, 0, 1) is the last one written while he lived.
  health->TakeDamage(1000);
  Stick(1, 0);
  const Vec3 at = leader->transform()->position();
  rt.StepFrames(5);
  EXPECT_EQ(CharacterMovement::LeadersMovement, Vec3(0, 0, 1));
  EXPECT_EQ(leader->transform()->position(), at);
}

TEST_F(LeaderTest, CameraLeansWithTheStickAndComesBack) {
  GameObject* cam = GameObject::Create("Camera");
  auto* follow = cam->AddComponent<CameraFollowing>();
  follow->SetCurrentTarget(leader->transform());
  follow->offset = Vec3(0, 10, -8);
  follow->speed = 3;
  follow->smoothSpeed = 10;
  UIManager::currentState = GameState::LevelComplete;  // the leader stands still
  Stick(1, 0);
  rt.StepFrames(120);
  // The lean is the stick's 1 times the speed of 3, so x settles at 3. The height is the leader's
  // 1 plus the offset's 10, which makes 11.
  EXPECT_NEAR(cam->transform()->position().x, 3.0f, 0.05f);
  EXPECT_NEAR(cam->transform()->position().y, 11.0f, 0.05f);
  EXPECT_LT(cam->transform()->forward().y, -0.2f) << "looks down at him";
  Stick(0, 0);
  rt.StepFrames(120);
  EXPECT_NEAR(cam->transform()->position().x, 0.0f, 0.05f);
}

TEST_F(LeaderTest, CameraWithoutTargetStandsStillInEveryState) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition(Vec3(100, 5, 100));
  cam->AddComponent<CameraFollowing>()->offset = Vec3(0, 10, -8);
  Stick(1, 1);
  for (auto state : {CameraFollowing::CameraState::MapOnTarget, CameraFollowing::CameraState::Map,
                     CameraFollowing::CameraState::Game}) {
    // In the first round this step lets the camera component start before the state is switched,
    // the same order as in the map test below.
    rt.Step();
    CameraFollowing::currentState = state;
    rt.StepFrames(10);
    EXPECT_EQ(cam->transform()->position(), Vec3(100, 5, 100));
  }
}

TEST_F(LeaderTest, MapDragWithAStillPointerDoesNotMoveButIsClampedOnTheNextDrag) {
  GameObject* cam = GameObject::Create("Camera");
  auto* follow = cam->AddComponent<CameraFollowing>();
  follow->SetCurrentTarget(leader->transform());
  rt.Step();  // its start puts it on the target
  CameraFollowing::currentState = CameraFollowing::CameraState::Map;
  // The position is set after the first step because the component's start would otherwise move
  // the camera back onto the target.
  cam->transform()->SetPosition(Vec3(50, 20, -90));  // past the map's edge
  Stick(1, 0);
  rt.StepFrames(5);
  // The held stick alone raises isMoving, although the camera stays where it is until the pointer
  // itself travels.
  EXPECT_TRUE(CameraFollowing::isMoving);
  EXPECT_EQ(cam->transform()->position(), Vec3(50, 20, -90)) << "pointer did not move";

  // The first press gives the drag its starting point, and the second position, 200 further right,
  // gives it a distance. Exactly 39 would mean that the camera was clamped but not dragged. A
  // right drag has to take x below that.
  engine::Input::SetPointer(engine::Vec2(100, 100), true);
  rt.Step();
  engine::Input::SetPointer(engine::Vec2(300, 100), true);
  rt.Step();
  EXPECT_LE(cam->transform()->position().x, 39.0f);
  EXPECT_NE(cam->transform()->position().x, 39.0f) << "slides opposite to the drag";
  // TearDown resets the stick but not the pointer, so the press is let go here before the next
  // test.
  engine::Input::ReleaseAll();
}

}  // namespace
