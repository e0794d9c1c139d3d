#include <gtest/gtest.h>

#include "engine/physics/collision_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

using testing::BoxDef;

// A character 2 m tall whose position is its feet, on a floor at y = 0.
class CharacterMover : public ::testing::Test {
 protected:
  void SetUp() override {
    shape.center = {0, 1, 0};
    shape.radius = 0.5f;
    shape.height = 2;
    shape.layer = 9;
    shape.body = 1;
    world.Add(BoxDef({0, -0.5f, 0}, {100, 1, 100}));  // floor, top at y = 0
  }

  // Walks `steps` frames of `motion` each from `start`.
  MoveResult Walk(glm::vec3 start, glm::vec3 motion, int steps) {
    MoveResult r;
    r.position = start;
    for (int i = 0; i < steps; ++i) r = world.MoveCharacter(shape, r.position, motion);
    return r;
  }

  CollisionWorld world;
  CharacterShape shape;
};

TEST_F(CharacterMover, WalksFreelyAndKnowsItIsGrounded) {
  MoveResult r = Walk({0, 0, 0}, {0.1f, 0, 0.05f}, 20);
  EXPECT_NEAR(r.position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(r.position.z, 1.0f, 1e-3f);
  EXPECT_NEAR(r.position.y, 0.0f, 0.02f);  // floats no more than the contact gap
  EXPECT_TRUE(r.grounded);
  EXPECT_EQ(r.flags, kCollidedBelow);
}

TEST_F(CharacterMover, SlidesAlongAWallItWalksIntoAtAnAngle) {
  world.Add(BoxDef({0, 1.5f, 3}, {20, 3, 1}));  // wall, near face at z = 2.5
  // 45 degrees into the wall: the x part survives, the z part is stopped.
  MoveResult r = Walk({0, 0, 0}, {0.1f, 0, 0.1f}, 40);
  EXPECT_NEAR(r.position.z, 2.0f, 0.02f);  // the capsule's radius from the face
  EXPECT_GT(r.position.x, 3.9f);           // it kept sliding sideways
  EXPECT_LT(r.position.x, 4.01f);
  EXPECT_NE(r.flags & kCollidedSides, 0);
  EXPECT_NEAR(r.position.y, 0.0f, 0.02f);
}

TEST_F(CharacterMover, StopsHeadOnAndStaysOutOfTheWall) {
  world.Add(BoxDef({0, 1.5f, 3}, {20, 3, 1}));
  MoveResult r = Walk({0, 0, 0}, {0, 0, 0.3f}, 30);
  EXPECT_NEAR(r.position.z, 2.0f, 0.02f);
  EXPECT_NEAR(r.position.x, 0.0f, 1e-3f);
}

TEST_F(CharacterMover, ClimbsACurbButNotAWall) {
  world.Add(BoxDef({0, 0.1f, 3}, {20, 0.2f, 2}));  // curb 0.2 m high
  world.Add(BoxDef({0, 0.5f, -3}, {20, 1, 2}));    // ledge 1 m high
  MoveResult up = Walk({0, 0, 0}, {0, 0, 0.1f}, 30);
  EXPECT_NEAR(up.position.y, 0.2f, 0.03f);
  EXPECT_GT(up.position.z, 2.9f);
  MoveResult blocked = Walk({0, 0, 0}, {0, 0, -0.1f}, 30);
  EXPECT_NEAR(blocked.position.y, 0.0f, 0.02f);
  EXPECT_NEAR(blocked.position.z, -1.5f, 0.02f);
}

TEST_F(CharacterMover, PassesTriggersItsOwnBodyAndSkippedLayers) {
  world.Add(BoxDef({0, 1, 2}, {4, 2, 0.5f}, 0, /*trigger=*/true));
  world.Add(BoxDef({0, 1, 4}, {4, 2, 0.5f}, 0, false, /*body=*/1));  // its own collider
  world.Add(BoxDef({0, 1, 6}, {4, 2, 0.5f}, 7));
  world.SetLayerCollision(9, 7, false);
  MoveResult r = Walk({0, 0, 0}, {0, 0, 0.5f}, 16);
  EXPECT_NEAR(r.position.z, 8.0f, 1e-3f);
}

TEST_F(CharacterMover, PushesOutOfAColliderItWasPlacedIn) {
  // A direct position write can drop the character into a crate.
  world.Add(BoxDef({0.8f, 1, 0}, {1, 2, 1}));
  MoveResult r = world.MoveCharacter(shape, {0, 0, 0}, {0, 0, 0});
  EXPECT_LE(r.position.x, -0.2f);  // face at x = 0.3, minus the radius
  EXPECT_GT(r.position.x, -0.22f);
}

TEST_F(CharacterMover, BadNumbersLeaveThePositionAlone) {
  MoveResult r = world.MoveCharacter(shape, {1, 0, 1}, {NAN, 0, 0});
  EXPECT_EQ(r.position, glm::vec3(1, 0, 1));
  EXPECT_FALSE(r.grounded);
}

}  // namespace
}  // namespace engine
