/*
 * Runs the component and child helpers against a live engine::Runtime, which each test builds
 * before creating objects and which carries out deferred destruction when stepped. The first test
 * covers lookup, adding and null input; the others build small parent-child trees and check what
 * clearing or moving the children leaves behind. Results are mostly compared by pointer, so a
 * helper that handed back a fresh component or a rebuilt child would fail even if its values
 * matched.
 */
#include "framework/utils/component_extensions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using Template::Scripts::Extensions::ComponentExtensions;

namespace {

struct Wallet : engine::Component {
  int money = 0;
};
// Adds nothing to Wallet. It gives a lookup by base type a subclass to find, while a lookup by
// this type must still miss a plain Wallet.
struct LeaderWallet : Wallet {};
struct Marker : engine::Component {};

TEST(ComponentExtensions, GetOrAddFindsBaseMatchesAndAddsOnlyOnce) {
  engine::Runtime rt;
  GameObject* leader = GameObject::Create("leader");
  auto* own = leader->AddComponent<LeaderWallet>();
  Marker* marker = leader->AddComponent<Marker>();

  // Asked through another component, a derived wallet counts as a wallet.
  EXPECT_EQ(ComponentExtensions::GetOrAddComponent<Wallet>(marker), own);
  // Still the two components added above: the lookup returned the existing one and put no plain
  // Wallet beside it.
  EXPECT_EQ(leader->components().size(), 2u);

  GameObject* soldier = GameObject::Create("soldier");
  EXPECT_FALSE(ComponentExtensions::HasComponent<Wallet>(soldier));
  Wallet* added = ComponentExtensions::GetOrAddComponent<Wallet>(soldier);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->gameObject(), soldier);
  // A second call must find what the first one added, so the pointer is the same and the count
  // below stays at 1.
  EXPECT_EQ(ComponentExtensions::GetOrAddComponent<Wallet>(soldier), added);
  EXPECT_EQ(soldier->components().size(), 1u);
  EXPECT_TRUE(ComponentExtensions::HasComponent<Wallet>(added));
  EXPECT_FALSE(ComponentExtensions::HasComponent<LeaderWallet>(soldier));

  // AddComponent always adds, even beside one of the same type.
  Marker* second = ComponentExtensions::AddComponent<Marker>(own);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, marker);
  // The new marker was asked for through own, which sits on leader, so it joins the first one
  // there: 1 + 1 = 2.
  EXPECT_EQ(leader->GetComponents<Marker>().size(), 2u);

  // The cast gives the null a definite type, which selects the GameObject form instead of the one
  // taking a component.
  EXPECT_EQ(ComponentExtensions::GetOrAddComponent<Wallet>(static_cast<GameObject*>(nullptr)),
            nullptr);
  EXPECT_FALSE(ComponentExtensions::HasComponent<Wallet>(static_cast<GameObject*>(nullptr)));
}

TEST(ComponentExtensions, DestroyChildrensTakesEffectAtTheEndOfTheFrame) {
  engine::Runtime rt;
  GameObject* base = GameObject::Create("base");
  // Refs instead of raw pointers, because these objects are queried after their destruction; a Ref
  // then tests false.
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < 3; ++i) children.emplace_back(GameObject::Create("unit", base->transform()));
  // Hangs below the middle child and is never passed to the helper, so its loss shows that
  // destruction reaches the whole subtree.
  Ref<GameObject> grandchild = GameObject::Create("gun", children[1]->transform());
  Ref<GameObject> keep = base;

  ComponentExtensions::DestroyChildrens(base);
  // Still there, and still counted, until the end of the frame.
  EXPECT_EQ(base->transform()->childCount(), 3);
  for (auto& c : children) EXPECT_TRUE(c);
  ComponentExtensions::DestroyChildrens(base);  // a second ask is harmless

  // Finishes the frame, and only then do the destroyed objects go away.
  rt.Step();
  for (auto& c : children) EXPECT_FALSE(c);
  EXPECT_FALSE(grandchild);
  ASSERT_TRUE(keep);
  EXPECT_EQ(base->transform()->childCount(), 0);
}

TEST(ComponentExtensions, MoveChildrensKeepsOrderAndWorldPose) {
  engine::Runtime rt;
  GameObject* from = GameObject::Create("from");
  from->transform()->SetPosition({4, 0, 0});
  GameObject* to = GameObject::Create("to");
  // The two parents stand at different places so that keeping the local pose instead of the world
  // pose would show: the first child would end at (1, 0, -3) instead of (5, 0, 0).
  to->transform()->SetPosition({0, 0, -3});
  // Already under the target, so it must stay first, with the moved children appended behind it.
  GameObject* existing = GameObject::Create("existing", to->transform());
  std::vector<Transform*> moved;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    GameObject* c = GameObject::Create("c", from->transform());
    c->transform()->SetLocalPosition({x, 0, 0});
    moved.push_back(c->transform());
  }

  ComponentExtensions::MoveChildrens(from, to);
  EXPECT_EQ(from->transform()->childCount(), 0);
  std::vector<Transform*> expected{existing->transform(), moved[0], moved[1], moved[2]};
  EXPECT_EQ(to->transform()->children(), expected);
  for (size_t i = 0; i < moved.size(); ++i)
    EXPECT_EQ(moved[i]->position(), Vec3(5.0f + static_cast<float>(i), 0, 0));
}

TEST(ComponentExtensions, MoveChildrensIntoOneOfThemMovesItsSiblings) {
  engine::Runtime rt;
  GameObject* from = GameObject::Create("from");
  GameObject* a = GameObject::Create("a", from->transform());
  GameObject* b = GameObject::Create("b", from->transform());
  GameObject* c = GameObject::Create("c", from->transform());

  // The target is itself a child of the source. It has to stay where it is, since it can't become
  // its own parent, while a and c move under it in their old order.
  ComponentExtensions::MoveChildrens(from, b);
  std::vector<Transform*> left{b->transform()};
  std::vector<Transform*> under{a->transform(), c->transform()};
  EXPECT_EQ(from->transform()->children(), left);
  EXPECT_EQ(b->transform()->children(), under);

  // Into itself: nothing to do. Into nothing: up to the root.
  ComponentExtensions::MoveChildrens(b, b);
  EXPECT_EQ(b->transform()->children(), under);
  ComponentExtensions::MoveChildrens(b->transform(), nullptr);
  EXPECT_EQ(b->transform()->childCount(), 0);
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

}  // namespace
