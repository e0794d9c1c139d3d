/*
 * Checks the rigidbody helpers on bodies built inside a live engine runtime. Velocity and
 * constraint changes are read back straight after the call, while a rotation is read twice, before
 * and after one engine step, because it lands only with that step. Bodies come from MakeBody,
 * which needs a runtime to exist first and turns gravity off so that it cannot add to the
 * velocities under test.
 */
#include "framework/utils/rigidbody_extensions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "expect_near.h"

using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;
using Template::Scripts::Extensions::RigidbodyExtensionMethods;
namespace math = engine::math;
using utils_test::ExpectNear;

namespace {

// The Runtime parameter is unnamed because the body never uses it; it makes the caller hold a
// runtime before any object is created.
Rigidbody* MakeBody(engine::Runtime&, const Quat& rotation = math::Identity()) {
  GameObject* g = GameObject::Create("body");
  g->transform()->SetRotation(rotation);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  return rb;
}

TEST(RigidbodyExtensions, ChangeDirectionKeepsTheSpeed) {
  engine::Runtime rt;
  Rigidbody* rb = MakeBody(rt);
  rb->SetVelocity({3, 4, 0});
  // The old speed is |(3, 4, 0)| = 5. The direction is only 0.1 long, so the expected (0, 0, -5)
  // shows that its length does not scale the result.
  RigidbodyExtensionMethods::ChangeDirection(rb, {0, 0, -0.1f});
  ExpectNear(rb->Velocity(), {0, 0, -5});
  RigidbodyExtensionMethods::ChangeDirection(rb, {0, 0, 0});  // no direction: unchanged
  ExpectNear(rb->Velocity(), {0, 0, -5});
  // A null body must be a no-op; reaching the end of the test is the check.
  RigidbodyExtensionMethods::ChangeDirection(nullptr, {1, 0, 0});
}

TEST(RigidbodyExtensions, JumpIsAnImpulseAlongTheBodysUp) {
  engine::Runtime rt;
  Rigidbody* rb = MakeBody(rt, math::Euler(0, 0, 90));
  rb->mass = 2;
  rb->SetVelocity({1, 0, 0});
  Vec3 up = rb->transform()->up();
  ASSERT_GT(glm::length(up - Vec3(0, 1, 0)), 0.5f);  // tipped over, so up is not world up
  // An impulse of 10 on a mass of 2 adds 5 along up, and the sideways (1, 0, 0) from before must
  // survive.
  RigidbodyExtensionMethods::Jump(rb, 10);
  ExpectNear(rb->Velocity(), Vec3(1, 0, 0) + up * 5.0f);
}

TEST(RigidbodyExtensions, FreezesReplaceTheConstraints) {
  struct Case {
    const char* name;
    void (*freeze)(Rigidbody*);
    int constraints;
  };
  const Case cases[] = {
      {"FreezePosition", RigidbodyExtensionMethods::FreezePosition, engine::kFreezePosition},
      {"FreezeRotation", RigidbodyExtensionMethods::FreezeRotation, engine::kFreezeRotation},
      {"FreezeAll", RigidbodyExtensionMethods::FreezeAll, engine::kFreezeAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime rt;
    Rigidbody* rb = MakeBody(rt);
    // Starts with one position bit and one rotation bit, so a helper that added its flags to the
    // old ones would leave a stray bit in at least one case.
    rb->SetConstraints(engine::kFreezePositionY | engine::kFreezeRotationX);
    c.freeze(rb);
    EXPECT_EQ(rb->Constraints(), c.constraints);
  }
}

TEST(RigidbodyExtensions, RotateLandsAtThePhysicsStepInTheAskedSpace) {
  const Quat start = math::Euler(90, 0, 0);  // pitched nose-down
  const Quat yaw = math::Euler(0, 90, 0);
  struct Case {
    const char* name;
    bool axisForm;
    engine::Space space;
    Quat expected;
  };
  const Case cases[] = {
      {"euler, own axes", false, engine::Space::Self, start * yaw},
      {"euler, world axes", false, engine::Space::World, yaw * start},
      {"axis and angle, own axes", true, engine::Space::Self, start * yaw},
      {"axis and angle, world axes", true, engine::Space::World, yaw * start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime rt;
    Rigidbody* rb = MakeBody(rt, start);
    rb->SetIsKinematic(true);
    // The axis is 2 long on purpose: the turn must still be 90 degrees, so the axis length must
    // not change the angle.
    if (c.axisForm)
      RigidbodyExtensionMethods::Rotate(rb, Vec3(0, 2, 0), 90, c.space);
    else
      RigidbodyExtensionMethods::Rotate(rb, Vec3(0, 90, 0), c.space);
    EXPECT_NEAR(math::Angle(rb->transform()->rotation(), start), 0.0f, 1e-2f);
    rt.Step();
    EXPECT_NEAR(math::Angle(rb->transform()->rotation(), c.expected), 0.0f, 1e-2f);
  }
  // The two spaces really differ for a pitched body.
  EXPECT_GT(math::Angle(start * yaw, yaw * start), 45.0f);
}

}  // namespace
