#pragma once
// GameObject: a named, tagged, layered scene object that owns its transform
// and components. Objects are created into the active scene; a prototype
// (an object template) lives in no scene and never wakes.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active object in the active scene, under `parent` if given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Creates an object in `scene` (nullptr: a prototype that lives in no scene).
  static GameObject* CreateIn(Scene* scene, std::string name, Transform* parent = nullptr,
                              bool active = true);

  ~GameObject() override;

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs Awake/OnEnable of everything newly active, before it returns.
  void SetActive(bool active);
  // For loaders: changes the flag and runs no calls; the scene's EndBuild or
  // a later SetActive brings the calls.
  void SetActiveSelfWithoutCalls(bool active) { activeSelf_ = active; }

  // [SECTION] components
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Exact run-time class only (no base classes).
  template <typename T>
  T* GetComponentExact() const {
    for (auto& c : components_)
      if (const Component& each = *c; typeid(each) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // This object and its descendants, depth first. The first match counts
  // inactive objects only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* c : transform_.children())
      c->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object and its ancestors, nearest first.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* g = t->gameObject();
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* g = t->gameObject();
      if (!includeInactive && !g->activeInHierarchy_) continue;
      g->GetComponents(out);
    }
    return out;
  }

  // [SECTION] lookups in the loaded scene (active objects only)
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;
  friend class Component;
  GameObject(Scene* scene, std::string name);

  void Attach(std::unique_ptr<Component> c);
  void BeforeParentChange();
  void AfterParentChange();
  int RootSiblingIndex() const;
  void SetRootSiblingIndex(int index);
  // Recomputes activeInHierarchy for this subtree and runs the calls that
  // follow from the change.
  void RefreshActive();
  void CollectActiveChanges(std::vector<std::pair<GameObject*, bool>>& changed);
  bool ParentActive() const;
  void RunCreationCalls();  // Awake + OnEnable of this object's components
  void RunDisableCalls();

  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  size_t sceneIndex_ = 0;  // slot in the scene's object list
  mutable size_t walkOrder_ = 0;  // place in the scene's depth-first walk, as of its last refresh
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
