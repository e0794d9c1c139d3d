/*
 * Checks transforms and the math they rest on: world poses through a parent, reparenting, Euler
 * order, look rotations, rounding and smoothing. Vectors are compared within a tolerance because
 * rotations leave small float errors. The hierarchy tests each build a Runtime before creating
 * objects, while the math tests need none.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, ChildFollowsParentPose) {
  Runtime rt;
  auto* p = GameObject::Create("p");
  auto* c = GameObject::Create("c", p->transform());
  c->transform()->SetLocalPosition({0, 0, 2});
  p->transform()->SetPosition({1, 0, 0});
  p->transform()->SetRotation(math::Euler(0, 90, 0));
  // Yaw +90 turns forward (+Z) into right (+X) in left-handed coordinates.
  ExpectNear(c->transform()->position(), {3, 0, 0});
  ExpectNear(c->transform()->forward(), {1, 0, 0});
  // The parent's scale stretches the child's offset from 2 to 4, so x becomes 1 + 4 = 5.
  p->transform()->SetLocalScale({2, 2, 2});
  ExpectNear(c->transform()->position(), {5, 0, 0});
}

TEST(TransformTest, ReparentKeepsWorldPoseAndSiblingOrder) {
  Runtime rt;
  auto* a = GameObject::Create("a");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetRotation(math::Euler(0, 45, 0));
  auto* b = GameObject::Create("b");
  b->transform()->SetPosition({1, 2, 3});
  // By default the world pose is kept and the local one recomputed. Passing false, as below, keeps
  // the local pose instead, so once b has no parent its world and local positions are equal.
  b->transform()->SetParent(a->transform());
  ExpectNear(b->transform()->position(), {1, 2, 3});
  auto* c = GameObject::Create("c", a->transform());
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
  // Moving c to the front pushes b from 0 to 1.
  c->transform()->SetSiblingIndex(0);
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(a->transform()->Find("c"), c->transform());
  b->transform()->SetParent(nullptr, false);
  ExpectNear(b->transform()->position(), b->transform()->localPosition());
}

TEST(TransformTest, EulerRoundTripsInAppliedOrder) {
  struct Case {
    Vec3 euler;
  };
  // Angles come back in the 0 to 360 range, so 350 must not return as -10. The pitches stay clear
  // of 90, where yaw and roll can no longer be told apart.
  for (Case c : {Case{{10, 20, 30}}, Case{{0, 270, 0}}, Case{{350, 5, 0}}, Case{{45, 0, 90}}}) {
    Quat q = math::Euler(c.euler);
    ExpectNear(math::EulerAngles(q), c.euler, 1e-2f);
  }
  // Z first, then X, then Y: roll about forward must not move the forward axis.
  ExpectNear(math::Euler(0, 0, 90) * math::Forward(), math::Forward());
  // Positive pitch tips forward downwards.
  ExpectNear(math::Euler(90, 0, 0) * math::Forward(), {0, -1, 0});
}

TEST(MathTest, LookAndFromToRotations) {
  ExpectNear(math::LookRotation({1, 0, 0}) * math::Forward(), {1, 0, 0});
  // Edge cases: looking straight up leaves forward parallel to the up axis, and opposite vectors
  // have no single rotation axis between them.
  ExpectNear(math::LookRotation({0, 1, 0}) * math::Forward(), {0, 1, 0});
  ExpectNear(math::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vec3(0, 0, 1), {0, 0, -1});
  EXPECT_NEAR(math::Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(math::Angle(math::Euler(0, 0, 0), math::Euler(0, 90, 0)), 90.0f, 1e-3f);
}

TEST(MathTest, RoundingHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2; 2.6 is no tie and rounds up as
  // usual.
  for (Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2},
                 Case{2.6f, 3}}) {
    EXPECT_EQ(math::RoundToInt(c.in), c.out) << c.in;
  }
}

TEST(MathTest, SmoothDampReachesTargetWithoutOvershoot) {
  // v carries the velocity from one call to the next, so it must start at 0 and live outside the
  // loop. 600 steps of 1/60 s give 10 s to settle, against a smoothing time of 0.3 s.
  float v = 0, x = 0;
  float maxSeen = 0;
  for (int i = 0; i < 600; ++i) {
    x = math::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    maxSeen = std::max(maxSeen, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(maxSeen, 10.0f);
  EXPECT_EQ(math::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(math::SmoothStep(0, 1, 0.5f), 0.5f);
}
