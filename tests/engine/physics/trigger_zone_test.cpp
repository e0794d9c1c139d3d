#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collision_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

using testing::BoxDef;
using testing::CapsuleDef;
using testing::SphereDef;

const glm::quat kIdentity(1, 0, 0, 0);

// "enter 1>2" reads: body with user id 2 entered the zone with user id 1.
std::vector<std::string> Step(CollisionWorld& world) {
  std::vector<std::string> out;
  for (const TriggerEvent& e : world.StepTriggers()) {
    const char* phase = e.phase == TriggerPhase::Enter  ? "enter"
                        : e.phase == TriggerPhase::Stay ? "stay"
                                                        : "exit";
    out.push_back(std::string(phase) + " " + std::to_string(e.triggerUserId) + ">" +
                  std::to_string(e.otherUserId));
    EXPECT_EQ(world.UserId(e.trigger), e.triggerUserId);
    EXPECT_EQ(world.UserId(e.other), e.otherUserId);
  }
  return out;
}

using Events = std::vector<std::string>;

TEST(TriggerZone, MovingBodyEntersStaysAndExits) {
  CollisionWorld world;
  world.Add(BoxDef({0, 0, 0}, {2, 2, 2}, 0, /*trigger=*/true, 0, 1));
  ColliderHandle walker = world.Add(CapsuleDef({-3, 0, 0}, 0.5f, 2, 9, false, /*body=*/7, 2));

  EXPECT_EQ(Step(world), Events{});
  const float xs[] = {-1.6f, -1.4f, 0.0f, 1.4f, 1.6f, 3.0f};
  const Events expected[] = {{}, {"enter 1>2"}, {"stay 1>2"}, {"stay 1>2"}, {"exit 1>2"}, {}};
  for (int i = 0; i < 6; ++i) {
    world.SetPose(walker, {xs[i], 0, 0}, kIdentity);
    EXPECT_EQ(Step(world), expected[i]) << "x = " << xs[i];
  }
}

TEST(TriggerZone, TeleportBetweenZonesLeavesBeforeEntering) {
  CollisionWorld world;
  world.Add(SphereDef({0, 0, 0}, 1, 0, true, 0, 1));
  world.Add(SphereDef({100, 0, 0}, 1, 0, true, 0, 2));
  ColliderHandle body = world.Add(SphereDef({0, 0, 0}, 0.25f, 0, false, 5, 3));
  EXPECT_EQ(Step(world), (Events{"enter 1>3"}));
  world.SetPose(body, {100, 0, 0}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"exit 1>3", "enter 2>3"}));
  // Far beyond the broadphase's margins, straight out of any zone.
  world.SetPose(body, {-5000, 0, 0}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"exit 2>3"}));
}

TEST(TriggerZone, OnlyBodiesAndMeetingLayersCount) {
  CollisionWorld world;
  world.Add(SphereDef({0, 0, 0}, 2, 4, true, 0, 1));
  world.Add(SphereDef({0, 0, 0}, 0.5f, 0, false, 0, 2));     // no body: a static prop
  world.Add(SphereDef({0, -1.2f, 0}, 0.5f, 0, true, 0, 3));  // another zone, no body
  world.Add(SphereDef({0, 0.5f, 0}, 0.5f, 5, false, 8, 4));  // body on a layer that skips 4
  world.Add(SphereDef({0, 0, 0.5f}, 0.5f, 4, false, 9, 5));  // body: counts
  world.SetLayerCollision(4, 5, false);
  EXPECT_EQ(Step(world), (Events{"enter 1>5"}));
  world.SetLayerCollision(4, 5, true);
  EXPECT_EQ(Step(world), (Events{"enter 1>4", "stay 1>5"}));
}

TEST(TriggerZone, ExactShapesNotBounds) {
  CollisionWorld world;
  glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  ColliderDef zone = BoxDef({0, 0, 0}, {1, 1, 1}, 0, true, 0, 1);
  zone.rotation = yaw45;
  world.Add(zone);
  // Inside the turned zone's bounds, off its face.
  ColliderHandle body = world.Add(SphereDef({0.75f, 0, 0.75f}, 0.2f, 0, false, 3, 2));
  EXPECT_EQ(Step(world), Events{});
  world.SetPose(body, {0.45f, 0, 0.45f}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));
}

TEST(TriggerZone, SwitchingOffIsSilentAndSwitchingOnEntersAfresh) {
  CollisionWorld world;
  ColliderHandle zone = world.Add(SphereDef({0, 0, 0}, 2, 0, true, 0, 1));
  ColliderHandle body = world.Add(SphereDef({0, 0, 0}, 0.5f, 0, false, 3, 2));
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));

  world.SetEnabled(body, false);
  EXPECT_EQ(Step(world), Events{});
  world.SetEnabled(body, true);
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));
  // Off and on between two steps: still a fresh enter, no stay.
  world.SetEnabled(body, false);
  world.SetEnabled(body, true);
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));

  world.SetEnabled(zone, false);
  EXPECT_EQ(Step(world), Events{});
  world.SetEnabled(zone, true);
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));

  world.Remove(body);
  EXPECT_EQ(Step(world), Events{});
  EXPECT_EQ(world.OccupantPairCount(), 0u);
}

TEST(TriggerZone, ColliderMovedOffAndBackBetweenStepsJustStays) {
  CollisionWorld world;
  world.Add(SphereDef({0, 0, 0}, 2, 0, true, 0, 1));
  ColliderHandle body = world.Add(SphereDef({0, 0, 0}, 0.5f, 0, false, 3, 2));
  Step(world);
  // A change undone within one frame is never seen by the step.
  world.SetPose(body, {50, 0, 0}, kIdentity);
  world.SetPose(body, {0, 0, 0}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"stay 1>2"}));
}

TEST(TriggerZone, SameBodyNeverMeetsAndTwoTriggerBodiesPairOnce) {
  CollisionWorld world;
  // A character's own sensor zone does not hold its own capsule.
  world.Add(SphereDef({0, 0, 0}, 2, 0, true, 4, 1));
  world.Add(CapsuleDef({0, 0, 0}, 0.5f, 2, 0, false, 4, 2));
  // Two bodies whose colliders are both zones: one pair, the older as zone.
  world.Add(SphereDef({20, 0, 0}, 1, 0, true, 5, 3));
  world.Add(SphereDef({20.5f, 0, 0}, 1, 0, true, 6, 4));
  EXPECT_EQ(Step(world), (Events{"enter 3>4"}));
}

TEST(TriggerZone, EventOrderIsByZoneThenBodyCreation) {
  CollisionWorld world;
  std::vector<ColliderHandle> bodies;
  world.Add(SphereDef({0, 0, 0}, 5, 0, true, 0, 1));
  world.Add(SphereDef({0, 0, 0}, 5, 0, true, 0, 2));
  for (int i = 0; i < 4; ++i)
    bodies.push_back(world.Add(SphereDef({20, 0, 0}, 0.5f, 0, false, 10 + i, 10 + i)));
  // Moved in the reverse of their creation order.
  for (int i = 3; i >= 0; --i) world.SetPose(bodies[i], {static_cast<float>(i), 0, 0}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"enter 1>10", "enter 1>11", "enter 1>12", "enter 1>13",
                                 "enter 2>10", "enter 2>11", "enter 2>12", "enter 2>13"}));
  world.SetPose(bodies[2], {20, 0, 0}, kIdentity);
  EXPECT_EQ(Step(world), (Events{"exit 1>12", "exit 2>12", "stay 1>10", "stay 1>11", "stay 1>13",
                                 "stay 2>10", "stay 2>11", "stay 2>13"}));
}

TEST(TriggerZone, ChangesOfBodyLayerOrTriggerFlagAreSeen) {
  CollisionWorld world;
  world.SetLayerCollision(0, 3, false);
  ColliderHandle zone = world.Add(SphereDef({0, 0, 0}, 2, 0, true, 0, 1));
  ColliderHandle thing = world.Add(SphereDef({0, 0, 0}, 0.5f, 0, false, 0, 2));
  EXPECT_EQ(Step(world), Events{});
  world.SetBody(thing, 12);  // a rigid body is added to it
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));
  world.SetLayer(thing, 3);  // killed units move to a layer the zone skips
  EXPECT_EQ(Step(world), (Events{"exit 1>2"}));
  world.SetLayer(thing, 0);
  EXPECT_EQ(Step(world), (Events{"enter 1>2"}));
  world.SetTrigger(zone, false);
  EXPECT_EQ(Step(world), (Events{"exit 1>2"}));
}

}  // namespace
}  // namespace engine
