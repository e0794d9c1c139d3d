#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/behaviour.h"

namespace engine {
namespace {
uint64_t g_behaviourSequence = 1;
}

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  Teardown();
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
  size_t i = g->sceneIndex_;
  if (i < objects_.size() && objects_[i].get() == g) {
    objects_[i].reset();
    --liveObjects_;
    needsCompact_ = true;
  }
}

void Scene::AddRoot(GameObject* g) { roots_.push_back(g); }

void Scene::RemoveRoot(GameObject* g) {
  auto it = std::find(roots_.begin(), roots_.end(), g);
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::ForEachObject(const std::function<bool(GameObject*)>& fn) const {
  // Depth first with an explicit stack: deep hierarchies must not overflow.
  std::vector<Transform*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back((*it)->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (!fn(t->gameObject())) return;
    auto& ch = t->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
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
}

void Scene::RunStarts() {
  ++iterating_;
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    if (!b) continue;
    startQueue_[i] = nullptr;
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;  // queued again when re-enabled
    b->started_ = true;
    b->Start();
  }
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
