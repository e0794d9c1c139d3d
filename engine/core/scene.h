#pragma once
// Scene: owns its objects, their frame lists and its per-scene systems
// (collision world, navigation, ...).
//
// Loading protocol: BeginBuild(), create every object and component (nothing
// wakes while building, yet everything is findable), EndBuild() runs the
// creation calls in file (creation) order.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Behaviour;

// Per-scene state of an engine module; destroyed after the scene's objects.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
};

class Scene {
 public:
  Scene(std::string name, std::string path, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  bool building() const { return building_; }
  bool unloading() const { return unloading_; }

  std::vector<GameObject*> GetRootGameObjects() const { return roots_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return liveObjects_; }

  // Every object, depth first from the roots in sibling order; stop by returning false.
  void ForEachObject(const std::function<bool(GameObject*)>& fn) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject* g) {
      if (!includeInactive && !g->activeInHierarchy()) return true;
      found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject* g) {
      if (includeInactive || g->activeInHierarchy()) g->GetComponents(out);
      return true;
    });
    return out;
  }

  // [SECTION] per-scene systems
  template <typename T>
  T& System() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it == systems_.end()) {
      auto sys = std::make_unique<T>();
      T* raw = sys.get();
      systems_.emplace(std::type_index(typeid(T)), std::move(sys));
      systemOrder_.push_back(std::type_index(typeid(T)));
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  template <typename T>
  T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // [SECTION] loading
  void BeginBuild() { building_ = true; }
  void EndBuild();

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Runtime;
  void AddObject(GameObject* g);
  void RemoveObject(GameObject* g);  // frees it
  void AddRoot(GameObject* g);
  void RemoveRoot(GameObject* g);
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void RunStarts();
  void RunUpdates(bool late);
  void Compact();
  void Teardown();

  std::string name_, path_;
  int buildIndex_;
  bool building_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once freed
  size_t liveObjects_ = 0;
  std::vector<GameObject*> roots_;

  struct Bucket {
    int order;
    std::vector<Behaviour*> list;
  };
  std::vector<Bucket> buckets_;  // sorted by order
  std::vector<Behaviour*> startQueue_;
  int iterating_ = 0;
  bool needsCompact_ = false;

  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::type_index> systemOrder_;
};

}  // namespace engine
