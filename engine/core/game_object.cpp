#include "engine/core/game_object.h"

#include <algorithm>
#include <deque>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : transform_(this), scene_(scene) {
  name_ = std::move(name);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Runtime* rt = Runtime::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : (rt ? rt->activeScene() : nullptr);
  return CreateIn(scene, std::move(name), parent, true);
}

GameObject* GameObject::CreateIn(Scene* scene, std::string name, Transform* parent, bool active) {
  auto* g = new GameObject(scene, std::move(name));
  g->activeSelf_ = active;
  if (scene) {
    scene->AddObject(g);  // the scene owns it from here
  }
  if (parent) {
    g->transform_.parent_ = &parent->gameObject()->transform_;
    parent->children_.push_back(&g->transform_);
    g->transform_.dirty_ = true;
    if (scene) scene->HierarchyChanged();
  } else if (scene) {
    scene->AddRoot(g);
  }
  g->RefreshActive();
  return g;
}

void GameObject::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  transform_.NoteChanged();
}

bool GameObject::ParentActive() const {
  if (const Transform* p = transform_.parent()) return p->gameObject()->activeInHierarchy_;
  return scene_ && !scene_->building_ && !scene_->unloading_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::CollectActiveChanges(std::vector<std::pair<GameObject*, bool>>& changed) {
  bool now = activeSelf_ && ParentActive();
  if (now == activeInHierarchy_) return;  // the subtree below keeps its state too
  activeInHierarchy_ = now;
  changed.emplace_back(this, now);
  for (Transform* c : transform_.children_) c->gameObject_->CollectActiveChanges(changed);
}

void GameObject::RefreshActive() {
  // The whole subtree learns its new state first, so that a creation call
  // sees its active children; then the calls run depth first. The list is a
  // kept buffer, one per depth of switches made from inside those calls (a
  // deque keeps each in place while a deeper one is added), so switching an
  // object on or off allocates nothing once the buffers have grown.
  static thread_local std::deque<std::vector<std::pair<GameObject*, bool>>> buffers;
  static thread_local size_t depth = 0;
  if (buffers.size() <= depth) buffers.emplace_back();
  std::vector<std::pair<GameObject*, bool>>& changed = buffers[depth];
  changed.clear();
  struct Nested {
    size_t& d;
    explicit Nested(size_t& v) : d(v) { ++d; }
    ~Nested() { --d; }
  } nested(depth);
  CollectActiveChanges(changed);
  for (auto& [g, active] : changed) {
    // An earlier call may have switched this one again; its own refresh ran then.
    if (g->activeInHierarchy_ != active) continue;
    if (active)
      g->RunCreationCalls();
    else
      g->RunDisableCalls();
  }
}

void GameObject::RunCreationCalls() {
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    c->RunAwake();
    if (!activeInHierarchy_) break;
    c->RunEnable();
  }
}

void GameObject::RunDisableCalls() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->RunDisable();
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Findable before its own Awake runs, as a scene's objects are while it builds.
  if (scene_) scene_->IndexComponent(raw);
  if (activeInHierarchy_) {
    raw->RunAwake();
    if (activeInHierarchy_) raw->RunEnable();
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::BeforeParentChange() {
  if (!transform_.parent_ && scene_) scene_->RemoveRoot(this);
}

void GameObject::AfterParentChange() {
  if (transform_.parent_) {
    Scene* newScene = transform_.parent_->gameObject_->scene_;
    if (newScene != scene_) {
      // Moving between a prototype and a scene is done by Instantiate only.
      LogWarning("OBJECT: \"" + name_ + "\" re-parented across scenes");
    }
  } else if (scene_) {
    scene_->AddRoot(this);
  }
  RefreshActive();
}

int GameObject::RootSiblingIndex() const {
  if (!scene_) return 0;
  auto& r = scene_->roots_;
  return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootSiblingIndex(int index) {
  if (!scene_) return;
  auto& r = scene_->roots_;
  auto it = std::find(r.begin(), r.end(), this);
  if (it == r.end()) return;
  r.erase(it);
  index = std::clamp(index, 0, static_cast<int>(r.size()));
  r.insert(r.begin() + index, this);
  scene_->HierarchyChanged();
}

static Scene* ActiveScene() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->activeScene() : nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
  Scene* s = ActiveScene();
  if (!s) return nullptr;
  GameObject* found = nullptr;
  s->ForEachObject([&](GameObject* g) {
    if (g->activeInHierarchy() && g->name() == name) found = g;
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* s = ActiveScene();
  if (!s) return nullptr;
  GameObject* found = nullptr;
  s->ForEachObject([&](GameObject* g) {
    if (g->activeInHierarchy() && g->tag() == tag) found = g;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (Scene* s = ActiveScene()) {
    s->ForEachObject([&](GameObject* g) {
      if (g->activeInHierarchy() && g->tag() == tag) out.push_back(g);
      return true;
    });
  }
  return out;
}

}  // namespace engine
