#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/behaviour.h"

namespace engine {
namespace {
uint64_t g_behaviourSequence = 1;
uint64_t g_attachSequence = 1;
size_t g_querySlots = 0;
}

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  Teardown();
  // Component destructors must not find their dying neighbours.
  indexClosed_ = true;
  objects_.clear();
  // Systems go in reverse order of creation, after every object.
  for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) systems_.erase(*it);
}

void Scene::AddObject(GameObject* g) {
  g->sceneIndex_ = objects_.size();
  objects_.emplace_back(g);
  ++liveObjects_;
}

void Scene::RemoveObject(GameObject* g) {
  UnindexObject(g);
  size_t i = g->sceneIndex_;
  if (i < objects_.size() && objects_[i].get() == g) {
    objects_[i].reset();
    --liveObjects_;
    needsCompact_ = true;
  }
}

void Scene::AddRoot(GameObject* g) {
  roots_.push_back(g);
  HierarchyChanged();
}

void Scene::RemoveRoot(GameObject* g) {
  auto it = std::find(roots_.begin(), roots_.end(), g);
  if (it != roots_.end()) roots_.erase(it);
  HierarchyChanged();
}

// [SECTION] the type index

size_t Scene::NextQuerySlot() { return g_querySlots++; }

void Scene::IndexComponent(Component* c) {
  if (indexClosed_) return;
  c->attachSequence_ = g_attachSequence++;
  const std::type_index type(typeid(*c));
  auto [it, added] = bucketOf_.try_emplace(type, static_cast<uint32_t>(typeBuckets_.size()));
  if (added) typeBuckets_.push_back(TypeBucket{type, nullptr, {}});
  TypeBucket& b = typeBuckets_[it->second];
  c->indexBucket_ = it->second;
  c->indexSlot_ = static_cast<uint32_t>(b.items.size());
  b.items.push_back(c);
  b.sample = c;
  ++indexVersion_;
}

void Scene::UnindexComponent(Component* c) {
  if (c->indexBucket_ == Component::kNotIndexed) return;
  TypeBucket& b = typeBuckets_[c->indexBucket_];
  assert(c->indexSlot_ < b.items.size() && b.items[c->indexSlot_] == c);
  Component* last = b.items.back();
  b.items[c->indexSlot_] = last;
  last->indexSlot_ = c->indexSlot_;
  b.items.pop_back();
  // The bucket keeps a sample while it has members; an empty one is asked
  // about again when it fills.
  b.sample = b.items.empty() ? nullptr : b.items.front();
  c->indexBucket_ = Component::kNotIndexed;
  ++indexVersion_;
}

void Scene::UnindexObject(GameObject* g) {
  for (auto& c : g->components_) UnindexComponent(c.get());
}

void Scene::RefreshWalkOrder() const {
  if (walkOrderVersion_ == hierarchyVersion_) return;
  size_t n = 0;
  ForEachObject([&n](GameObject* g) {
    g->walkOrder_ = n++;
    return true;
  });
  walkOrderVersion_ = hierarchyVersion_;
}

const std::vector<Component*>& Scene::Matches(size_t slot, TypeTest test) const {
  static const std::vector<Component*> kNone;
  if (indexClosed_) return kNone;
  if (slot >= queries_.size()) queries_.resize(slot + 1);
  QueryCache& q = queries_[slot];
  if (q.used && q.version == indexVersion_) return q.sorted;
  q.used = true;
  // Ask the classes met since the last query, and those that were empty then.
  // False while the class has no member to ask.
  auto ask = [&](uint32_t id) {
    const TypeBucket& b = typeBuckets_[id];
    if (!b.sample) return false;
    if (test(b.sample)) q.buckets.push_back(id);
    return true;
  };
  size_t keep = 0;
  for (uint32_t id : q.undecided)
    if (!ask(id)) q.undecided[keep++] = id;
  q.undecided.resize(keep);
  for (; q.bucketsSeen < typeBuckets_.size(); ++q.bucketsSeen) {
    const auto id = static_cast<uint32_t>(q.bucketsSeen);
    if (!ask(id)) q.undecided.push_back(id);
  }

  RefreshWalkOrder();
  sortScratch_.clear();
  for (uint32_t id : q.buckets)
    for (Component* c : typeBuckets_[id].items)
      sortScratch_.emplace_back(static_cast<uint64_t>(c->gameObject()->walkOrder_), c);
  // Walk order first; within one object the components' own order, which is
  // the order they were attached in.
  std::sort(sortScratch_.begin(), sortScratch_.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->attachSequence_ < b.second->attachSequence_;
  });
  q.sorted.clear();
  for (auto& [order, c] : sortScratch_) q.sorted.push_back(c);
  q.version = indexVersion_;
#ifndef NDEBUG
  CheckIndex();
#endif
  return q.sorted;
}

#ifndef NDEBUG
void Scene::CheckIndex() const {
  // The whole index against the whole scene is a walk of everything: every
  // 64th rebuild is enough to catch a lost component in a debug run.
  static uint64_t rebuilds = 0;
  if (++rebuilds % 64 != 0) return;
  size_t indexed = 0;
  for (uint32_t id = 0; id < typeBuckets_.size(); ++id) {
    const TypeBucket& b = typeBuckets_[id];
    for (uint32_t k = 0; k < b.items.size(); ++k) {
      assert(b.items[k]->indexBucket_ == id && b.items[k]->indexSlot_ == k);
      assert(std::type_index(typeid(*b.items[k])) == b.type);
    }
    indexed += b.items.size();
  }
  size_t attached = 0;
  for (auto& g : objects_)
    if (g) attached += g->components_.size();
  assert(indexed == attached && "the type index lost track of a component");
}
#endif

Scene::WalkStack& Scene::AcquireWalkStack() const {
  // A walk inside a walk (a lookup from a callback) takes the next stack.
  if (walkDepth_ == walkStacks_.size()) walkStacks_.push_back(std::make_unique<WalkStack>());
  WalkStack& w = *walkStacks_[walkDepth_++];
  w.items.clear();
  return w;
}

void Scene::ReleaseWalkStack(WalkStack& w) const {
  w.items.clear();
  --walkDepth_;
}

void Scene::EndBuild() {
  building_ = false;
  // First everything learns whether it is active, silently; then the creation
  // calls run object by object in file order.
  for (auto& g : objects_) {
    if (!g) continue;
    g->activeInHierarchy_ = false;
  }
  for (auto& g : objects_) {
    if (!g) continue;
    bool parentActive = true;
    for (Transform* p = g->transform()->parent(); p; p = p->parent())
      if (!p->gameObject()->activeSelf_) parentActive = false;
    g->activeInHierarchy_ = g->activeSelf_ && parentActive;
  }
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* g = objects_[i].get();
    if (g && g->activeInHierarchy_) g->RunCreationCalls();
  }
}

void Scene::RegisterBehaviour(Behaviour* b) {
  if (b->listed_) return;
  b->listed_ = true;
  b->sequence_ = g_behaviourSequence++;
  int order = b->ExecutionOrder();
  auto it = std::lower_bound(buckets_.begin(), buckets_.end(), order,
                             [](const Bucket& bk, int o) { return bk.order < o; });
  if (it == buckets_.end() || it->order != order) it = buckets_.insert(it, Bucket{order, {}});
  b->listOrder_ = order;
  b->listIndex_ = it->list.size();
  it->list.push_back(b);
}

void Scene::UnregisterBehaviour(Behaviour* b) {
  if (!b->listed_) return;
  b->listed_ = false;
  for (auto& bk : buckets_) {
    if (bk.order != b->listOrder_) continue;
    if (b->listIndex_ < bk.list.size() && bk.list[b->listIndex_] == b) bk.list[b->listIndex_] = nullptr;
    needsCompact_ = true;
  }
  if (b->startQueued_ && b->startIndex_ < startQueue_.size() && startQueue_[b->startIndex_] == b)
    startQueue_[b->startIndex_] = nullptr;
  b->startQueued_ = false;
}

void Scene::QueueStart(Behaviour* b) {
  b->startQueued_ = true;
  b->startIndex_ = startQueue_.size();
  startQueue_.push_back(b);
  if (runningStarts_ && b->listOrder_ < startOrder_) lowerStartQueued_ = true;
}

// Starts run by execution order, wake order within one order, so that a
// behaviour that resets a static list on its first frame can be put before
// those that extend it. One created by a start joins the same pass; if its
// order is lower than the one running, it goes next.
void Scene::RunStarts() {
  ++iterating_;
  runningStarts_ = true;
  for (;;) {
    bool pending = false;
    int order = 0;
    for (Behaviour* b : startQueue_)
      if (b && (!pending || b->listOrder_ < order)) {
        order = b->listOrder_;
        pending = true;
      }
    if (!pending) break;
    startOrder_ = order;
    lowerStartQueued_ = false;
    for (size_t i = 0; i < startQueue_.size() && !lowerStartQueued_; ++i) {
      Behaviour* b = startQueue_[i];
      if (!b || b->listOrder_ != order) continue;
      startQueue_[i] = nullptr;
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled()) continue;  // queued again when re-enabled
      b->started_ = true;
      b->Start();
    }
  }
  runningStarts_ = false;
  startQueue_.clear();
  --iterating_;
}

void Scene::RunUpdates(bool late) {
  ++iterating_;
  for (size_t k = 0; k < buckets_.size(); ++k) {
    // Index loops: behaviours created now join the end and wait for their Start.
    for (size_t i = 0; i < buckets_[k].list.size(); ++i) {
      Behaviour* b = buckets_[k].list[i];
      if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
      if (late)
        b->LateUpdate();
      else
        b->Update();
    }
  }
  --iterating_;
}

void Scene::Compact() {
#ifndef NDEBUG
  size_t live = 0;
  for (auto& g : objects_) live += g != nullptr;
  assert(live == liveObjects_ && "the object count lost track of the object list");
#endif
  if (!needsCompact_ || iterating_) return;
  needsCompact_ = false;
  for (auto& bk : buckets_) {
    std::erase(bk.list, nullptr);
    for (size_t i = 0; i < bk.list.size(); ++i) bk.list[i]->listIndex_ = i;
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
}

void Scene::Teardown() {
  if (unloading_) return;
  unloading_ = true;
  for (auto& g : objects_)
    if (g && g->activeInHierarchy_) {
      g->activeInHierarchy_ = false;
      g->RunDisableCalls();
    }
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* g = objects_[i].get();
    if (!g) continue;
    for (size_t k = 0; k < g->components_.size(); ++k) g->components_[k]->RunDestroy();
  }
}

}  // namespace engine
