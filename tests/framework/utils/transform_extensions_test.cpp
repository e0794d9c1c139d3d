/*
 * Checks the transform helpers for single-component changes, resets, directions, distances, child
 * handling, turning toward a target and sorting by distance. Tests build small hierarchies in a
 * fresh runtime, call one helper and read the pose back, often through both world and local
 * values, because a parent that is moved, turned and scaled makes the two differ. Null inputs and
 * targets without a direction are covered beside the normal cases.
 */
#include "framework/utils/transform_extensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "expect_near.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using Template::Scripts::Extensions::LookAtMyTarget;
using Template::Scripts::Extensions::SortByDistance;
using Template::Scripts::Extensions::TransformExtensions;
namespace math = engine::math;
using utils_test::ExpectNear;

namespace {

// A child under a parent that is moved, turned a quarter about Y and scaled,
// so world and local readings differ on every axis.
struct Posed {
  // Declared first, so the runtime exists before the member initialisers below create objects, and
  // is destroyed after the other members.
  engine::Runtime rt;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  Transform* t = child->transform();
  Posed() {
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(math::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({1, 3, 5});
  }
};

// Changes one component and checks all three: the chosen axis must match the table and the other
// two must keep the value read before the call.
TEST(TransformExtensions, OneComponentChangesLeaveTheOthers) {
  // Selects which reading of the transform a case compares, since the helpers write to different
  // spaces.
  enum class Read { World, Local, Scale, Euler };
  struct Case {
    const char* name;
    std::function<void(Transform*)> change;
    Read read;
    int axis;
    float expected;
  };
  // The Add cases start from the world position (16, 4, -2): 16 + 1.5 = 17.5, 4 - 1 = 3 and -2 + 2
  // = 0. The Set cases expect the very value they pass in.
  const std::vector<Case> cases = {
      {"AddX", [](Transform* t) { TransformExtensions::AddX(t, 1.5f); }, Read::World, 0, 17.5f},
      {"AddY", [](Transform* t) { TransformExtensions::AddY(t, -1); }, Read::World, 1, 3.0f},
      {"AddZ", [](Transform* t) { TransformExtensions::AddZ(t, 2); }, Read::World, 2, 0.0f},
      {"SetPositionX", [](Transform* t) { TransformExtensions::SetPositionX(t, 4); }, Read::World,
       0, 4.0f},
      {"SetPositionY", [](Transform* t) { TransformExtensions::SetPositionY(t, -4); }, Read::World,
       1, -4.0f},
      {"SetPositionZ", [](Transform* t) { TransformExtensions::SetPositionZ(t, 7); }, Read::World,
       2, 7.0f},
      {"SetLocalPositionX", [](Transform* t) { TransformExtensions::SetLocalPositionX(t, 9); },
       Read::Local, 0, 9.0f},
      {"SetLocalPositionY", [](Transform* t) { TransformExtensions::SetLocalPositionY(t, 9); },
       Read::Local, 1, 9.0f},
      {"SetLocalPositionZ", [](Transform* t) { TransformExtensions::SetLocalPositionZ(t, 9); },
       Read::Local, 2, 9.0f},
      {"SetScaleX", [](Transform* t) { TransformExtensions::SetScaleX(t, 0.5f); }, Read::Scale, 0,
       0.5f},
      {"SetScaleY", [](Transform* t) { TransformExtensions::SetScaleY(t, 0.5f); }, Read::Scale, 1,
       0.5f},
      {"SetScaleZ", [](Transform* t) { TransformExtensions::SetScaleZ(t, 0.5f); }, Read::Scale, 2,
       0.5f},
      {"SetEulerAnglesX", [](Transform* t) { TransformExtensions::SetEulerAnglesX(t, 30); },
       Read::Euler, 0, 30.0f},
      {"SetEulerAnglesY", [](Transform* t) { TransformExtensions::SetEulerAnglesY(t, 30); },
       Read::Euler, 1, 30.0f},
      {"SetEulerAnglesZ", [](Transform* t) { TransformExtensions::SetEulerAnglesZ(t, 30); },
       Read::Euler, 2, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pose for each case, so that one change does not carry over into the next.
    Posed p;
    // World start: parent (10,0,0) + yaw 90 turns local (1,2,3)*2 into (16,4,-2).
    ExpectNear(p.t->position(), {16, 4, -2});
    auto read = [&](Read r) {
      switch (r) {
        case Read::World:
          return p.t->position();
        case Read::Local:
          return p.t->localPosition();
        case Read::Scale:
          return p.t->localScale();
        case Read::Euler:
          return p.t->eulerAngles();
      }
      // Reached only if r holds none of the enumerators; it gives the lambda a value to return on
      // that path too.
      return Vec3(0.0f);
    };
    Vec3 before = read(c.read);
    c.change(p.t);
    Vec3 after = read(c.read);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(after[axis], axis == c.axis ? c.expected : before[axis], 1e-3f)
          << "axis " << axis;
  }
  // Null is a no-op, not a crash.
  TransformExtensions::AddX(nullptr, 1);
  TransformExtensions::SetEulerAnglesY(nullptr, 1);
}

// The three flags say which parts a reset must clear, and a part not flagged must keep its earlier
// value. Position and rotation are compared in world space, so under the turned parent a cleared
// rotation means a local one that cancels the parent's. Scale is compared locally: it becomes 1
// while the parent stays at 2.
TEST(TransformExtensions, ResetsWorkInWorldSpaceUnderATurnedParent) {
  struct Case {
    const char* name;
    void (*reset)(Transform*);
    bool pos, rot, scale;
  };
  const Case cases[] = {
      {"ResetPos", TransformExtensions::ResetPos, true, false, false},
      {"ResetRot", TransformExtensions::ResetRot, false, true, false},
      {"ResetScale", TransformExtensions::ResetScale, false, false, true},
      {"ResetPosRot", TransformExtensions::ResetPosRot, true, true, false},
      {"Reset", TransformExtensions::Reset, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Posed p;
    // Gives the child a turn of its own on all three axes, so a rotation reset has more to undo
    // than the parent's yaw.
    p.t->SetLocalRotation(math::Euler(10, 20, 30));
    Vec3 pos = p.t->position();
    Quat rot = p.t->rotation();
    Vec3 scale = p.t->localScale();
    c.reset(p.t);
    ExpectNear(p.t->position(), c.pos ? Vec3(0) : pos);
    EXPECT_NEAR(math::Angle(p.t->rotation(), c.rot ? math::Identity() : rot), 0.0f, 0.05f);
    ExpectNear(p.t->localScale(), c.scale ? Vec3(1) : scale);
  }
}

TEST(TransformExtensions, NegatedAxesDistanceAndDirection) {
  engine::Runtime rt;
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  a->SetPosition({1, 0, 0});
  a->SetRotation(math::Euler(0, 90, 0));  // forward +X, right -Z
  b->SetPosition({1, 3, 4});
  ExpectNear(TransformExtensions::backward(a), {-1, 0, 0});
  ExpectNear(TransformExtensions::left(a), {0, 0, 1});
  ExpectNear(TransformExtensions::down(a), {0, -1, 0});
  // The offset from a to b is (0, 3, 4), so the distance is 5 and the direction below is (0, 3/5,
  // 4/5).
  EXPECT_FLOAT_EQ(TransformExtensions::GetDistanceTo(a, b), 5.0f);
  EXPECT_FLOAT_EQ(TransformExtensions::GetDistanceTo(a, Vec3(1, 0, -2)), 2.0f);
  ExpectNear(TransformExtensions::GetDirectionTo(a, b), {0, 0.6f, 0.8f});
  // The target is a's own position, so there is no direction and the result is zero, not NaN.
  ExpectNear(TransformExtensions::GetDirectionTo(a, Vec3(1, 0, 0)), {0, 0, 0});
  // The cast picks the Transform overload; a bare nullptr would not say which target type is
  // meant. A missing target counts as distance 0.
  EXPECT_EQ(TransformExtensions::GetDistanceTo(a, static_cast<Transform*>(nullptr)), 0.0f);
}

TEST(TransformExtensions, AddChildrenKeepsWorldPoseAndRefusesCycles) {
  engine::Runtime rt;
  GameObject* root = GameObject::Create("root");
  root->transform()->SetPosition({5, 0, 0});
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({1, 1, 1});
  GameObject* b = GameObject::Create("b");
  // The list holds a null and the new parent itself. Both must be skipped, which leaves two
  // children in list order.
  std::vector<GameObject*> objects{a, nullptr, b, root};
  TransformExtensions::AddChildren(root->transform(), objects);
  ASSERT_EQ(root->transform()->childCount(), 2);
  EXPECT_EQ(root->transform()->GetChild(0), a->transform());
  EXPECT_EQ(root->transform()->GetChild(1), b->transform());
  // World position is kept on reparenting, so under a root at (5, 0, 0) the local position has to
  // become (-4, 1, 1).
  ExpectNear(a->transform()->position(), {1, 1, 1});
  EXPECT_EQ(root->transform()->parent(), nullptr);

  // The root under its own child would be a loop: left where it is.
  std::vector<Transform*> back{root->transform()};
  // Here a is already a child of root, so accepting root as a's child would close the loop.
  TransformExtensions::AddChildren(a->transform(), back);
  EXPECT_EQ(root->transform()->parent(), nullptr);
}

// Runs the same three-level chain twice, once for direct children only and once for all
// descendants. The top object must keep its own position and layer in both runs.
TEST(TransformExtensions, ResetChildPositionsAndLayersReachGrandchildrenOnlyWhenAsked) {
  for (bool recursive : {false, true}) {
    SCOPED_TRACE(recursive ? "recursive" : "children only");
    engine::Runtime rt;
    GameObject* top = GameObject::Create("top");
    top->transform()->SetPosition({3, 3, 3});
    GameObject* child = GameObject::Create("child", top->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    grandchild->transform()->SetLocalPosition({0, 2, 0});

    // Children go to the world origin, not to the parent's position at (3, 3, 3). Without
    // recursion the grandchild keeps its local (0, 2, 0) and is carried along from (4, 5, 3) to
    // (0, 2, 0).
    TransformExtensions::ResetChildPositions(top->transform(), recursive);
    ExpectNear(top->transform()->position(), {3, 3, 3});
    ExpectNear(child->transform()->position(), {0, 0, 0});
    ExpectNear(grandchild->transform()->position(), recursive ? Vec3(0) : Vec3(0, 2, 0));

    // The name "Player" resolves to layer 9 here. Objects start on layer 0, so an untouched
    // grandchild is easy to tell from a changed one.
    EXPECT_TRUE(TransformExtensions::SetChildLayers(top->transform(), "Player", recursive));
    EXPECT_EQ(top->layer(), 0);
    EXPECT_EQ(child->layer(), 9);
    EXPECT_EQ(grandchild->layer(), recursive ? 9 : 0);
  }
}

TEST(TransformExtensions, SetChildLayersWithUnknownNameChangesNothing) {
  engine::Runtime rt;
  GameObject* top = GameObject::Create("Barracks");
  GameObject* child = GameObject::Create("child", top->transform());
  // A layer other than the default, so that falling back to layer 0 on a failed lookup would show.
  child->SetLayer(9);
  engine::LogCapture log;
  // The failed lookup is reported twice over: by the false return and by one error line that names
  // the object and the missing layer.
  EXPECT_FALSE(TransformExtensions::SetChildLayers(top->transform(), "Playr", true));
  EXPECT_EQ(child->layer(), 9);
  EXPECT_EQ(
      log.Lines(engine::LogLevel::Error),
      std::vector<std::string>{"UTILS: SetChildLayers on 'Barracks': no layer named 'Playr'"});
}

TEST(LookAtMyTarget, TurnsByTheFactorTowardTheTarget) {
  engine::Runtime rt;
  Transform* t = GameObject::Create("turret")->transform();
  t->SetPosition({0, 0, 0});
  Transform* target = GameObject::Create("target")->transform();
  target->SetPosition({5, 0, 0});  // a quarter turn to the right

  LookAtMyTarget::LookAtThis(t, target, 0.5f);
  EXPECT_NEAR(t->eulerAngles().y, 45.0f, 1e-2f);
  LookAtMyTarget::LookAtThis(t, target, 1.0f);
  ExpectNear(t->forward(), {1, 0, 0});

  // No direction to a target on top of it: the rotation stays.
  Quat before = t->rotation();
  LookAtMyTarget::LookAtThis(t, Vec3(0, 0, 0), 1.0f);
  EXPECT_NEAR(math::Angle(t->rotation(), before), 0.0f, 1e-3f);
  // A null target is treated like one with no direction: the rotation must not move.
  LookAtMyTarget::LookAtThis(t, static_cast<Transform*>(nullptr), 1.0f);
  EXPECT_NEAR(math::Angle(t->rotation(), before), 0.0f, 1e-3f);
}

// The distances from the origin are far 9, tieA 2, near 1 and tieB 2. The two ties must keep their
// input order, and the null goes to the end although it stood second.
TEST(TransformExtensions, SortByDistanceIsStableAndPutsNullsLast) {
  engine::Runtime rt;
  // Creates a named object at a given world position.
  auto at = [](const char* name, Vec3 p) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(p);
    return g;
  };
  GameObject* far = at("far", {0, 0, 9});
  GameObject* tieA = at("tieA", {2, 0, 0});
  GameObject* near = at("near", {0, 1, 0});
  GameObject* tieB = at("tieB", {0, 0, -2});
  std::vector<GameObject*> in{far, nullptr, tieA, near, tieB};
  std::vector<GameObject*> expected{near, tieA, tieB, far, nullptr};
  EXPECT_EQ(SortByDistance(in, Vec3(0)), expected);
}

}  // namespace
