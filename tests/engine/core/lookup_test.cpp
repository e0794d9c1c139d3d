/*
 * Checks which components and objects the lookups find by type, by name, up and down the hierarchy
 * and across the scene. The fixture builds one small tree with an inactive branch, and each test
 * queries it, by default and with inactive objects included.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {
struct Base : Behaviour {};
struct Derived : Base {};
struct Other : Behaviour {};

class Lookups : public ::testing::Test {
 protected:
  // root(Base) -> a(inactive, Derived) -> a1(Derived)
  //            -> b(Other, Derived)
  void SetUp() override {
    root = GameObject::Create("root");
    root->AddComponent<Base>();
    a = GameObject::Create("a", root->transform());
    aDerived = a->AddComponent<Derived>();
    a1 = GameObject::Create("a1", a->transform());
    a1->AddComponent<Derived>();
    // Switched off only after both components are added. a1 keeps its own active flag and is
    // inactive just through its parent.
    a->SetActive(false);
    b = GameObject::Create("b", root->transform());
    b->AddComponent<Other>();
    bDerived = b->AddComponent<Derived>();
  }
  Runtime rt;
  GameObject *root, *a, *a1, *b;
  Derived *aDerived, *bDerived;
};
}  // namespace

TEST_F(Lookups, OnObjectFollowsInheritanceUnlessExact) {
  EXPECT_NE(root->GetComponent<Base>(), nullptr);
  EXPECT_EQ(root->GetComponent<Derived>(), nullptr);
  // b has no plain Base; its Derived matches as a subclass, which the exact lookup refuses.
  EXPECT_EQ(b->GetComponent<Base>(), bDerived);
  EXPECT_EQ(b->GetComponentExact<Base>(), nullptr);
  EXPECT_EQ(b->GetComponents<Behaviour>().size(), 2u);
}

TEST_F(Lookups, InChildrenFirstCountsInactiveOnlyWhenAsked) {
  EXPECT_EQ(root->GetComponentInChildren<Derived>(), bDerived);
  // The search goes in sibling order, so a comes before b once inactive objects count. The full
  // list is a, a1 and b.
  EXPECT_EQ(root->GetComponentInChildren<Derived>(true), aDerived);
  EXPECT_EQ(root->GetComponentsInChildren<Derived>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Derived>(true).size(), 3u);
}

TEST_F(Lookups, InParentsNearestFirst) {
  EXPECT_EQ(b->GetComponentInParent<Base>(), bDerived);
  EXPECT_EQ(b->GetComponentInParent<Other>(), b->GetComponent<Other>());
  EXPECT_EQ(a1->GetComponentInParent<Derived>(), nullptr);  // a1 and a are inactive
  EXPECT_NE(a1->GetComponentInParent<Derived>(true), nullptr);
  // The search starts at the object itself: b's Derived, then root's Base. Other is no Base and is
  // left out.
  EXPECT_EQ(b->GetComponentsInParent<Base>().size(), 2u);
}

TEST_F(Lookups, AcrossSceneActiveUnlessInactiveAsked) {
  EXPECT_EQ(FindObjectOfType<Derived>(), bDerived);
  EXPECT_EQ(FindObjectsOfType<Derived>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Derived>(true).size(), 3u);
  EXPECT_EQ(FindObjectOfType<Derived>(true), aDerived);
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  EXPECT_EQ(GameObject::Find("b"), b);
}

TEST_F(Lookups, ObjectWaitingForDestructionStillCounts) {
  // Only marks b, so it is still found until the step ends the frame.
  Destroy(b);
  EXPECT_EQ(root->transform()->childCount(), 2);
  EXPECT_EQ(FindObjectsOfType<Derived>().size(), 1u);
  rt.Step();
  EXPECT_EQ(root->transform()->childCount(), 1);
  EXPECT_EQ(FindObjectsOfType<Derived>().size(), 0u);
}
