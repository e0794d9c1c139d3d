#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {
struct Base : Behaviour {};
struct Derived : Base {};
struct MoreDerived : Derived {};
struct Other : Behaviour {};
// A class that is not a component: matched through dynamic_cast only.
struct Marker {
  virtual ~Marker() = default;
};
struct Marked : Behaviour, Marker {};

// What a lookup found before the index: walk every object depth first and
// ask each component.
template <typename T>
std::vector<T*> Walked(const Scene& scene, bool includeInactive) {
  std::vector<T*> out;
  scene.ForEachObject([&](GameObject* g) {
    if (includeInactive || g->activeInHierarchy()) g->GetComponents(out);
    return true;
  });
  return out;
}

template <typename T>
void ExpectSameAsWalk(const Scene& scene, int edit) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> walked = Walked<T>(scene, inactive);
    EXPECT_EQ(scene.FindObjectsOfType<T>(inactive), walked)
        << typeid(T).name() << " after edit " << edit << " inactive " << inactive;
    EXPECT_EQ(scene.FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front())
        << typeid(T).name() << " after edit " << edit;
  }
}

struct Lcg {
  uint32_t s = 7;
  uint32_t Next(uint32_t n) {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) % n;
  }
};

void AddSome(GameObject* g, Lcg& rng) {
  switch (rng.Next(6)) {
    case 0: g->AddComponent<Base>(); break;
    case 1: g->AddComponent<Derived>(); break;
    case 2: g->AddComponent<MoreDerived>(); break;
    case 3: g->AddComponent<Other>(); break;
    case 4: g->AddComponent<Marked>(); break;
    default: break;
  }
}

}  // namespace

// Random edits of every kind that changes what a lookup sees or its order;
// after each, every query agrees with the plain walk, element for element.
TEST(TypeIndex, AnswersLikeTheWalkThroughEveryKindOfEdit) {
  Runtime rt;
  Lcg rng;
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 60; ++i) {
    Transform* parent = objects.empty() || rng.Next(3) == 0
                            ? nullptr
                            : objects[rng.Next(static_cast<uint32_t>(objects.size()))]->transform();
    GameObject* g = GameObject::Create("o", parent);
    AddSome(g, rng);
    AddSome(g, rng);
    objects.emplace_back(g);
  }
  const Scene& scene = *rt.activeScene();
  for (int edit = 0; edit < 400; ++edit) {
    GameObject* g = objects[rng.Next(static_cast<uint32_t>(objects.size()))].get();
    GameObject* h = objects[rng.Next(static_cast<uint32_t>(objects.size()))].get();
    if (!g || !h) {
      objects.emplace_back(GameObject::Create("late"));
      AddSome(objects.back().get(), rng);
      continue;
    }
    switch (rng.Next(9)) {
      case 0: g->transform()->SetParent(h->transform()); break;
      case 1: g->transform()->SetParent(nullptr); break;
      case 2: g->transform()->SetSiblingIndex(static_cast<int>(rng.Next(4))); break;
      case 3: g->SetActive(!g->activeSelf()); break;
      case 4: AddSome(g, rng); break;
      case 5:
        if (!g->components().empty())
          Destroy(g->components()[rng.Next(static_cast<uint32_t>(g->components().size()))].get());
        break;
      case 6: Destroy(g); break;
      case 7: rt.Step(); break;
      default: GameObject::Create("child", g->transform())->AddComponent<MoreDerived>(); break;
    }
    ExpectSameAsWalk<Base>(scene, edit);
    ExpectSameAsWalk<Derived>(scene, edit);
    ExpectSameAsWalk<MoreDerived>(scene, edit);
    ExpectSameAsWalk<Other>(scene, edit);
    ExpectSameAsWalk<Behaviour>(scene, edit);
    ExpectSameAsWalk<Marker>(scene, edit);
    if (HasFailure()) return;
  }
}

// A class whose every member died before it was first asked about is asked
// again when a new member arrives.
TEST(TypeIndex, ClassEmptiedBeforeItsFirstQueryIsFoundLater) {
  Runtime rt;
  GameObject* first = GameObject::Create("first");
  first->AddComponent<MoreDerived>();
  Destroy(first);
  rt.Step();
  EXPECT_EQ(FindObjectOfType<Base>(), nullptr);
  GameObject* second = GameObject::Create("second");
  auto* d = second->AddComponent<MoreDerived>();
  EXPECT_EQ(FindObjectOfType<Base>(), d);
  EXPECT_EQ(FindObjectsOfType<Derived>(), std::vector<Derived*>{d});
}

// Each scene keeps its own index: a prototype (no scene) is never found, and
// a new scene starts empty.
TEST(TypeIndex, PrototypesAndOldScenesAreNotFound) {
  Runtime rt;
  GameObject* proto = GameObject::CreateIn(nullptr, "proto", nullptr, false);
  proto->AddComponent<Base>();
  GameObject::Create("live")->AddComponent<Base>();
  EXPECT_EQ(FindObjectsOfType<Base>(true).size(), 1u);
  rt.NewScene("next");
  EXPECT_EQ(FindObjectsOfType<Base>(true).size(), 0u);
  delete proto;
}
