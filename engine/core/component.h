#pragma once
// Component: anything attached to a scene object. Behaviours (behaviour.h)
// add the per-frame calls and routines; colliders, renderers, agents and the
// like are plain components that use the creation and enable hooks.
//
// Lifecycle, in this order (the runtime drives it):
//   Awake      once, when the object is first active in the hierarchy, inside
//              the call that created or activated it (even if disabled);
//   OnEnable   each time it becomes enabled on an active object;
//   OnDisable  each time it stops being so;
//   OnDestroy  once, when destroyed (only if it was awoken).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // A component is named after its object.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awoken and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledCalled_; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Per-class order for the frame calls: lower runs first, 0 is the default.
  virtual int ExecutionOrder() const { return 0; }

  // Registered type name (set by the type registry; empty for unregistered types).
  virtual const char* TypeName() const { return ""; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Called on every component of every active object when the application
  // loses (true) or regains (false) focus.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Trigger calls from the collision world, on the behaviours of both objects.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  void RunAwake();
  void RunEnable();
  void RunDisable();
  void RunDestroy();
  // Engine-side reactions of subclasses (Behaviour joins the frame lists).
  virtual void OnLifecycleAwake() {}
  virtual void OnLifecycleEnable() {}
  virtual void OnLifecycleDisable() {}
  virtual void OnLifecycleDestroy() {}

  GameObject* gameObject_ = nullptr;
  // Place in the scene's type index; kNotIndexed outside a scene.
  static constexpr uint32_t kNotIndexed = 0xFFFFFFFFu;
  uint32_t indexBucket_ = kNotIndexed;
  uint32_t indexSlot_ = 0;
  uint64_t attachSequence_ = 0;  // components only ever join at the end: this is their order
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;
  bool destroyCalled_ = false;
};

}  // namespace engine
