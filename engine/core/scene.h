#pragma once
// Scene: owns its objects, their frame lists and its per-scene systems
// (collision world, navigation, ...).
//
// Loading protocol: BeginBuild(), create every object and component (nothing
// wakes while building, yet everything is findable), EndBuild() runs the
// creation calls in file (creation) order.
//
// Lookups by type go through an index of the scene's components by their
// exact class. A query for T asks each class once whether it is a T (so
// base-class queries follow C++ inheritance), and keeps its matches sorted in
// the order a depth-first walk from the roots would meet them, component order
// within an object. The sorted list is rebuilt only after the scene's objects
// or hierarchy changed, so a steady frame's lookup costs its matches.
#include <cstdint>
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

  // Every object, depth first from the roots in sibling order; stop by
  // returning false. `fn` is any callable taking a GameObject* and returning
  // bool; the walk allocates nothing once its stack has grown.
  template <typename Fn>
  void ForEachObject(Fn&& fn) const {
    WalkStack& w = AcquireWalkStack();
    auto& stack = w.items;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!fn(g)) break;
      auto& ch = g->transform()->children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    ReleaseWalkStack(w);
  }

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : Matches(QuerySlot<T>(), &IsA<T>))
      if (includeInactive || c->gameObject()->activeInHierarchy()) return Cast<T>(c);
    return nullptr;
  }
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : Matches(QuerySlot<T>(), &IsA<T>))
      if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(Cast<T>(c));
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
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
  friend class Transform;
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

  // [SECTION] the type index
  using TypeTest = bool (*)(const Component*);
  template <typename T>
  static bool IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  template <typename T>
  static T* Cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);  // the index only hands out classes that are a T
    else
      return dynamic_cast<T*>(c);
  }
  static size_t NextQuerySlot();
  // One slot per queried type for the whole program, so a query finds its
  // cache without hashing a type name.
  template <typename T>
  static size_t QuerySlot() {
    static const size_t slot = NextQuerySlot();
    return slot;
  }
  // Every component of the scene that is a T, in walk order (inactive ones included).
  const std::vector<Component*>& Matches(size_t slot, TypeTest test) const;
  void IndexComponent(Component* c);
  void UnindexComponent(Component* c);
  void UnindexObject(GameObject* g);
  // A change of parent, sibling order or roots: walk positions go stale.
  void HierarchyChanged() {
    ++hierarchyVersion_;
    ++indexVersion_;
  }
  void RefreshWalkOrder() const;
#ifndef NDEBUG
  void CheckIndex() const;
#endif

  struct WalkStack {
    std::vector<GameObject*> items;
  };
  WalkStack& AcquireWalkStack() const;
  void ReleaseWalkStack(WalkStack& w) const;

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
  // The execution order whose starts are running, while RunStarts runs; one
  // queued meanwhile with a lower order sends the pass back to look again.
  bool runningStarts_ = false;
  int startOrder_ = 0;
  bool lowerStartQueued_ = false;
  int iterating_ = 0;
  bool needsCompact_ = false;

  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::type_index> systemOrder_;

  // The type index (see the top of this file). Buckets hold one exact class
  // each, in no order; a query's cache names the buckets whose class is a T.
  struct TypeBucket {
    std::type_index type;
    const Component* sample = nullptr;  // any live member, to ask IsA with
    std::vector<Component*> items;
  };
  struct QueryCache {
    bool used = false;
    std::vector<uint32_t> buckets;    // classes that are a T
    std::vector<uint32_t> undecided;  // empty when first asked; asked again once filled
    size_t bucketsSeen = 0;           // buckets_[0..bucketsSeen) asked or undecided
    uint64_t version = 0;             // indexVersion_ the sorted list was built at
    std::vector<Component*> sorted;
  };
  std::vector<TypeBucket> typeBuckets_;
  std::unordered_map<std::type_index, uint32_t> bucketOf_;
  mutable std::vector<QueryCache> queries_;
  mutable std::vector<std::pair<uint64_t, Component*>> sortScratch_;
  uint64_t indexVersion_ = 1;      // any component in or out, or the hierarchy changed
  uint64_t hierarchyVersion_ = 1;  // parents, sibling orders, roots
  mutable uint64_t walkOrderVersion_ = 0;
  bool indexClosed_ = false;       // the scene is going away: nothing is findable
  mutable std::vector<std::unique_ptr<WalkStack>> walkStacks_;
  mutable size_t walkDepth_ = 0;
};

}  // namespace engine
