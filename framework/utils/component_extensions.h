#pragma once
// Component lookups that add on demand, and whole-family operations on an
// object's children. Each has a form for a component (acting on its object)
// and one for the object; null arguments do nothing and give null / false.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Template::Scripts::Extensions {

class ComponentExtensions {
 public:
  template <typename T>
  static T* AddComponent(engine::GameObject* g) {
    return g ? g->AddComponent<T>() : nullptr;
  }
  template <typename T>
  static T* AddComponent(const engine::Component* c) {
    return c ? AddComponent<T>(c->gameObject()) : nullptr;
  }

  // The first T on the object (base classes match), else a new one.
  template <typename T>
  static T* GetOrAddComponent(engine::GameObject* g) {
    if (!g) return nullptr;
    if (T* found = g->GetComponent<T>()) return found;
    return g->AddComponent<T>();
  }
  template <typename T>
  static T* GetOrAddComponent(const engine::Component* c) {
    return c ? GetOrAddComponent<T>(c->gameObject()) : nullptr;
  }

  template <typename T>
  static bool HasComponent(const engine::GameObject* g) {
    return g && g->GetComponent<T>() != nullptr;
  }
  template <typename T>
  static bool HasComponent(const engine::Component* c) {
    return c && HasComponent<T>(c->gameObject());
  }

  // Asks for every child to be destroyed. As with any destroy, they are gone
  // at the end of the frame and still count as children until then.
  static void DestroyChildrens(engine::Transform* t);
  static void DestroyChildrens(engine::GameObject* g);

  // Re-parents every child of `from` under `to`, in order, keeping world
  // poses. Null `to` moves them to the scene root. When `to` is `from` or one
  // of its children, that child stays where it is (a transform can't hold
  // itself) and its siblings move under it.
  static void MoveChildrens(engine::Transform* from, engine::Transform* to);
  static void MoveChildrens(engine::GameObject* from, engine::GameObject* to);
};

}  // namespace Template::Scripts::Extensions
