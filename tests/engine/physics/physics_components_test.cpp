/*
 * Runs whole frames of a Runtime and checks what the physics components pass on to game code:
 * trigger calls, query results, character moves and rigid body motion. The fixture's helpers build
 * zones and walkers whose recorders write to one shared list, and a step helper returns the calls
 * of a single frame. Tests place objects through their transforms, then either step to see trigger
 * calls or query at once to see that the new pose already counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// Writes "zone enter walker" for a call on zone's object about walker.
class TriggerRecorder : public Behaviour {
 public:
  // Not owned. Add uses it without a check, so it must be set before the first step; Zone and
  // Walker point it at the fixture's list.
  Calls* calls = nullptr;
  void OnTriggerEnter(Collider* other) override { Add("enter", other); }
  void OnTriggerStay(Collider* other) override { Add("stay", other); }
  void OnTriggerExit(Collider* other) override { Add("exit", other); }

 private:
  // name() is the object this recorder sits on, the one that received the call.
  void Add(const char* what, Collider* other) {
    calls->push_back(name() + " " + what + " " + other->name());
  }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  void SetUp() override { scene = rt.NewScene("physics"); }
  // The time scale is static, so a 0 left behind by one test would stop the zones in the next.
  void TearDown() override { Time::SetTimeScale(1); }

  // size holds full edge lengths: {2, 2, 2} at the origin spans -1 to 1 on each axis. The zone
  // gets no Rigidbody, as it needs none to notice a walker.
  GameObject* Zone(const char* name, Vec3 at, Vec3 size) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    g->AddComponent<TriggerRecorder>()->calls = &calls;
    return g;
  }

  // The body is kinematic so that the walker stays where the test puts it instead of falling.
  // Without a body it is a plain collider, which queries find and zones do not.
  GameObject* Walker(const char* name, Vec3 at, bool withBody = true) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->AddComponent<CapsuleCollider>();
    if (withBody) g->AddComponent<Rigidbody>()->isKinematic = true;
    g->AddComponent<TriggerRecorder>()->calls = &calls;
    return g;
  }

  // Clears the list first, so the result holds the calls of this one step and nothing older.
  Calls StepCalls() {
    calls.clear();
    rt.Step();
    return calls;
  }

  Runtime rt;
  Scene* scene = nullptr;
  Calls calls;
};

TEST_F(PhysicsComponents, TriggerCallsReachBothObjects) {
  Zone("zone", {0, 0, 0}, {2, 2, 2});
  GameObject* w = Walker("walker", {-3, 0, 0});
  EXPECT_EQ(StepCalls(), Calls{});
  // The capsule's centre now lies on the zone's face at x = -1, so the two overlap. In each pair
  // of calls the zone's object comes first.
  w->transform()->SetPosition({-1, 0, 0});
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
  EXPECT_EQ(StepCalls(), (Calls{"zone stay walker", "walker stay zone"}));
  w->transform()->SetPosition({5, 0, 0});  // teleported out
  EXPECT_EQ(StepCalls(), (Calls{"zone exit walker", "walker exit zone"}));
}

TEST_F(PhysicsComponents, ObjectsWithoutABodyAreNotSeen) {
  Zone("zone", {0, 0, 0}, {2, 2, 2});
  // The crate stands in the middle of the zone, so only the missing body keeps the list empty.
  Walker("crate", {0, 0, 0}, /*withBody=*/false);
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(PhysicsComponents, ZonesStandStillAtTimeScaleZero) {
  Zone("zone", {0, 0, 0}, {2, 2, 2});
  Walker("walker", {0, 0, 0});
  Time::SetTimeScale(0);
  EXPECT_EQ(StepCalls(), Calls{});
  EXPECT_EQ(StepCalls(), Calls{});
  Time::SetTimeScale(1);
  // The two overlapped all along, but steps at scale 0 record nothing, so the first running step
  // gives an enter and not a stay.
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
}

TEST_F(PhysicsComponents, SwitchingOffIsSilentAndOnEntersAgain) {
  Zone("zone", {0, 0, 0}, {2, 2, 2});
  GameObject* w = Walker("walker", {0, 0, 0});
  StepCalls();
  // Turning off a collider, or its whole object below, drops the pair without an exit call. The
  // next step after turning it on starts over with enter.
  w->GetComponent<CapsuleCollider>()->SetEnabled(false);
  EXPECT_EQ(StepCalls(), Calls{});
  w->GetComponent<CapsuleCollider>()->SetEnabled(true);
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
  w->SetActive(false);
  EXPECT_EQ(StepCalls(), Calls{});
  w->SetActive(true);
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
  Destroy(w);
  rt.Step();  // destroyed at the end of this frame: it still stays once
  // A destroyed walker gives no exit call either, so game code that counts occupants by enter and
  // exit does not hear of it.
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(PhysicsComponents, QueriesSeeCollidersByLayerAndPose) {
  GameObject* enemy = Walker("enemy", {3, 0, 0}, false);
  enemy->SetLayer(10);
  GameObject* wall = GameObject::Create("wall");
  wall->AddComponent<BoxCollider>()->SetSize({1, 4, 4});
  wall->transform()->SetPosition({6, 0, 0});
  Zone("zone", {3, 0, 0}, {1, 1, 1});
  rt.Step();

  auto found = Physics::OverlapSphere({0, 0, 0}, 4, LayerMask(1u << 10));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], enemy->GetComponent<Collider>());
  // The sphere covers x = 2 to 4, which takes in the enemy and the zone but not the wall, which
  // starts at 5.5. The next call leaves triggers out and finds the enemy alone.
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 1, LayerMask::All(), QueryTriggers::Collide).size(),
            2u);
  Collider* buffer[4] = {};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 1, buffer), 1);
  EXPECT_EQ(buffer[0], enemy->GetComponent<Collider>());

  RaycastHit hit;
  // The ray passes the enemy, whose layer is masked out, and the zone, a trigger, before it meets
  // the wall's face at 6 - 0.5 = 5.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, LayerMask(1u << 0)));
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  EXPECT_EQ(hit.transform(), wall->transform());
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);

  // Moved in game code, or carried by a moved parent: the very next query sees it.
  enemy->transform()->SetPosition({40, 0, 0});
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 4, LayerMask(1u << 10)));
  GameObject* carrier = GameObject::Create("carrier");
  enemy->transform()->SetParent(carrier->transform());
  rt.Step();
  // This brings the enemy from x = 40 back to 0 without a write to its own transform, and no step
  // runs before the query.
  carrier->transform()->SetPosition({-40, 0, 0});
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 4, LayerMask(1u << 10)));
}

// Only colliders that moved write their broadphase bounds: a street of still
// buildings costs nothing a frame, a pose written again unchanged neither.
TEST_F(PhysicsComponents, StillCollidersLeaveTheBroadphaseAlone) {
  for (int i = 0; i < 50; ++i) {
    GameObject* house = GameObject::Create("house");
    house->transform()->SetPosition({static_cast<float>(i) * 3.0f, 0, 10});
    house->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  }
  GameObject* w = Walker("walker", {0, 0, 0});
  rt.Step();
  CollisionWorld& world = scene->System<PhysicsSystem>().world();
  // Read after the first step, so bounds written while the colliders were being added stay out of
  // the count.
  const uint64_t before = world.BoundsUpdates();
  for (int f = 1; f <= 10; ++f) {
    w->transform()->SetPosition({0.1f * static_cast<float>(f), 0, 0});
    rt.Step();
  }
  // One moved collider over ten steps gives ten updates; the 50 houses add none.
  EXPECT_EQ(world.BoundsUpdates() - before, 10u);
  const uint64_t moved = world.BoundsUpdates();
  for (int f = 0; f < 5; ++f) {
    w->transform()->SetPosition(w->transform()->position());
    rt.Step();
  }
  EXPECT_EQ(world.BoundsUpdates(), moved);
}

// Broke: a move made inside a trigger call (a pick-up sent home) never reached
// the world, and the zone kept its occupant.
TEST_F(PhysicsComponents, MoveMadeInsideATriggerCallReachesTheNextStep) {
  // Moves the walker to x = 20 in the middle of the first step, which still delivers both enter
  // calls. The second step must then find it outside and send the exits.
  struct SendHome : Behaviour {
    void OnTriggerEnter(Collider* other) override { other->transform()->SetPosition({20, 0, 0}); }
  };
  GameObject* zone = Zone("zone", {0, 0, 0}, {2, 2, 2});
  zone->AddComponent<SendHome>();
  Walker("walker", {0, 0, 0});
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
  EXPECT_EQ(StepCalls(), (Calls{"zone exit walker", "walker exit zone"}));
}

// A killed unit changes layer without moving: the world must still hear of it.
TEST_F(PhysicsComponents, LayerChangeWithoutAMoveReachesZonesAndQueries) {
  scene->System<PhysicsSystem>().world().SetLayerCollision(10, 11, false);
  GameObject* zone = Zone("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetLayer(11);
  GameObject* w = Walker("walker", {0, 0, 0});
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
  // The walker began on layer 0, which meets layer 11. Layer 10 does not, so the pair ends with
  // exit calls, unlike the silent end when a collider is switched off.
  w->SetLayer(10);
  EXPECT_EQ(StepCalls(), (Calls{"zone exit walker", "walker exit zone"}));
  w->SetLayer(12);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1, LayerMask(1u << 12)));
  EXPECT_EQ(StepCalls(), (Calls{"zone enter walker", "walker enter zone"}));
}

TEST_F(PhysicsComponents, CharacterControllerSlidesAndTakesDirectWrites) {
  GameObject* floor = GameObject::Create("floor");
  floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  floor->transform()->SetPosition({0, -0.5f, 0});
  GameObject* wall = GameObject::Create("wall");
  wall->AddComponent<BoxCollider>()->SetSize({20, 3, 1});
  wall->transform()->SetPosition({0, 1.5f, 3});
  GameObject* leader = GameObject::Create("leader");
  leader->SetLayer(9);
  auto* cc = leader->AddComponent<CharacterController>();
  cc->SetCenter({0, 1, 0});
  rt.Step();

  // The wall's near face is at 3 - 0.5 = 2.5 and stops the leader at z = 2. Forty moves of 0.1
  // would reach x = 4, so sliding may cost hardly any sideways motion. No frame is stepped between
  // the moves.
  for (int i = 0; i < 40; ++i) cc->Move({0.1f, 0, 0.1f});
  Vec3 p = leader->transform()->position();
  EXPECT_NEAR(p.z, 2.0f, 0.02f);
  EXPECT_GT(p.x, 3.9f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NE(cc->collisionFlags() & kCollidedSides, 0);

  leader->transform()->SetPosition({-10, 0, -10});  // a tween or a teleport
  // Move must start from the position just written: -10 + 0.1 = -9.9. Going on from the end of the
  // last move would leave the leader near x = 4.
  cc->Move({0.1f, 0, 0});
  EXPECT_NEAR(leader->transform()->position().x, -9.9f, 1e-3f);
  // The leader's own capsule is a body the zones see.
  Zone("zone", {-10, 0, -10}, {2, 2, 2});
  // There is one call and not two because the leader carries no recorder.
  EXPECT_EQ(StepCalls(), (Calls{"zone enter leader"}));
}

TEST_F(PhysicsComponents, RigidbodyFallsOntoTheGroundAndObeysConstraints) {
  GameObject* floor = GameObject::Create("floor");
  floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  floor->transform()->SetPosition({0, -0.5f, 0});
  GameObject* bundle = GameObject::Create("bundle");
  bundle->transform()->SetPosition({0, 3, 0});
  bundle->AddComponent<SphereCollider>()->SetCenter({0, 0.5f, 0});
  auto* rb = bundle->AddComponent<Rigidbody>();
  // The push along x comes before the freeze, yet x must end at exactly 0, so the constraint also
  // holds against a push given earlier.
  rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
  rb->SetConstraints(kFreezePositionX);
  rt.StepFrames(120);
  Vec3 p = bundle->transform()->position();
  // The sphere's centre sits 0.5 above the object and the floor's top is at -0.5 + 0.5 = 0, so the
  // object itself comes to rest at y = 0.
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);  // resting on the floor, not through it
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(rb->Velocity(), Vec3(0.0f));

  // The target is set while the body is still dynamic and must survive the switch to kinematic.
  // The frozen x axis does not hold it back, and ten more steps show that gravity leaves a
  // kinematic body at y = 2.
  rb->MovePosition({5, 2, 0});
  rb->SetIsKinematic(true);
  rt.Step();
  EXPECT_EQ(bundle->transform()->position(), Vec3(5, 2, 0));
  rt.StepFrames(10);
  EXPECT_EQ(bundle->transform()->position(), Vec3(5, 2, 0));
}

}  // namespace
}  // namespace engine
