/*
 * Drives the frame and owns the active scene, the routines and the queues of pending destroys.
 * Changes that would free objects under a running walk are deferred: Destroy queues life tokens
 * and RequestLoadScene stores an index, and Step carries both out after the late updates. The
 * immediate variants are refused inside a frame. The static functions at the end forward to the
 * current runtime, which is the one most recently constructed and not yet destroyed.
 */
#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {

struct HookEntry {
  int order;
  FrameHook hook;
};

std::vector<HookEntry>& Hooks(FramePhase phase) {
  // A function-local static exists on first use, so hooks can register during static
  // initialisation in any order of source files.
  static std::vector<HookEntry> hooks[static_cast<int>(FramePhase::kCount)];
  return hooks[static_cast<int>(phase)];
}

Runtime* g_current = nullptr;

}  // namespace

bool RegisterFrameHook(FramePhase phase, int order, FrameHook hook) {
  auto& v = Hooks(phase);
  // upper_bound places a new hook after those of equal order, so ties run in the order of
  // registration.
  auto it = std::upper_bound(v.begin(), v.end(), order,
                             [](int o, const HookEntry& e) { return o < e.order; });
  v.insert(it, HookEntry{order, std::move(hook)});
  return true;
}

Runtime::Runtime() : Runtime(Options{}) {}

// Construction restarts the global time and random stream. The earlier runtime becomes current
// again on destruction, so nested runtimes must be destroyed in reverse order.
Runtime::Runtime(Options options) : options_(options) {
  previous_ = g_current;
  g_current = this;
  Time::Reset();
  Random::InitState(options_.seed);
  if (options_.fixedClock)
    Clock::UseFixedStart(Clock::DefaultFixedStart());
  else
    Clock::UseSystemClock();
  scene_ = std::make_unique<Scene>("Untitled", "", -1);
}

Runtime::~Runtime() {
  if (scene_) {
    RunPhase(FramePhase::SceneUnload);
    scene_->Teardown();
    // Clear writes to the owners' routine counts, so it must run before the scene frees the
    // behaviours.
    routines_.Clear();
    scene_.reset();
  }
  routines_.Clear();
  g_current = previous_;
}

Runtime* Runtime::Current() { return g_current; }

bool Runtime::RefuseInsideFrame(const char* call) const {
  if (!insideFrame_) return false;
  // Freeing the scene now would pull it from under the walk that called us.
  LogError(std::string("SCENE: ") + call +
           " called inside a frame; ignored. Use SceneManager::LoadScene (or Destroy), which "
           "takes effect at the end of the frame");
  return true;
}

Scene* Runtime::NewScene(std::string name, std::string path, int buildIndex) {
  if (RefuseInsideFrame("NewScene")) return nullptr;
  if (scene_) {
    RunPhase(FramePhase::SceneUnload);
    scene_->Teardown();
  }
  delayed_.clear();
  destroyQueue_.clear();
  scene_.reset();
  scene_ = std::make_unique<Scene>(std::move(name), std::move(path), buildIndex);
  return scene_.get();
}

void Runtime::RunPhase(FramePhase phase) {
  auto& hooks = Hooks(phase);
  for (size_t i = 0; i < hooks.size(); ++i) hooks[i].hook(*this);
}

void Runtime::Step() { Step(options_.fixedStep); }

void Runtime::Step(float realStep) {
  if (insideFrame_) {
    LogError("SCENE: Step called inside a frame; ignored");
    return;
  }
  insideFrame_ = true;
  RunPhase(FramePhase::Input);                      // 1
  // Input hooks run before time advances; physics and everything after it see the new time.
  Time::Advance(realStep);                          // 2
  RunPhase(FramePhase::Physics);                    // 3
  if (scene_) {                                     // 4
    // Starts come before updates because RunUpdates skips behaviours that have not started. A
    // behaviour can thus get Start and its first Update in the same frame.
    scene_->RunStarts();
    scene_->RunUpdates(false);
  }
  routines_.ResumeDue();                            // 5
  RunPhase(FramePhase::Navigation);                 // 6
  RunPhase(FramePhase::Animation);                  // 7
  RunPhase(FramePhase::Tweens);                     // 8
  if (scene_) scene_->RunUpdates(true);             // 9
  RunDestroys();                                    // 10
  if (pendingLoad_) {
    // The request is cleared before loading, so that a request made by the new scene's creation
    // calls survives until the end of the next frame.
    int index = *pendingLoad_;
    pendingLoad_.reset();
    LoadSceneAtEndOfFrame(index);
  }
  if (scene_) scene_->Compact();
  RunPhase(FramePhase::EndOfFrame);
  Prefs::Commit();
  if (FrameDrawing::enabled()) RunPhase(FramePhase::Render);  // 11
  insideFrame_ = false;
}

void Runtime::StepFrames(int count) {
  for (int i = 0; i < count; ++i) Step();
}

// The predicate is tested before each step and once after the last. With maxFrames 3 it is tested
// up to four times; a condition that already holds returns 0 without stepping.
int Runtime::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return i;
    Step();
  }
  return pred() ? maxFrames : -1;
}

// With duplicate names the lowest index wins.
int Runtime::BuildIndexOf(const std::string& nameOrPath) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == nameOrPath || buildList_[i].path == nameOrPath)
      return static_cast<int>(i);
  return -1;
}

bool Runtime::RequestLoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    LogError("SCENE: no scene with build index " + std::to_string(buildIndex) + " (the build has " +
             std::to_string(buildList_.size()) + ")");
    return false;
  }
  // A later request in the same frame replaces this one.
  pendingLoad_ = buildIndex;
  return true;
}

bool Runtime::RequestLoadScene(const std::string& nameOrPath) {
  int index = BuildIndexOf(nameOrPath);
  if (index < 0) {
    LogError("SCENE: no scene named \"" + nameOrPath + "\" in the build list");
    return false;
  }
  return RequestLoadScene(index);
}

bool Runtime::LoadSceneNow(int buildIndex) {
  if (RefuseInsideFrame("LoadSceneNow")) return false;
  return LoadSceneAtEndOfFrame(buildIndex);
}

bool Runtime::LoadSceneAtEndOfFrame(int buildIndex) {
  lastLoadError_.clear();
  // The index is checked again because the build list may have been replaced since the request.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    lastLoadError_ = "no scene with build index " + std::to_string(buildIndex);
    LogError("SCENE: " + lastLoadError_);
    return false;
  }
  const BuildEntry& entry = buildList_[static_cast<size_t>(buildIndex)];
  // The old scene goes first: its OnDisable and OnDestroy calls run before
  // anything of the new one exists.
  if (scene_) {
    RunPhase(FramePhase::SceneUnload);
    scene_->Teardown();
    routines_.Clear();
  }
  delayed_.clear();
  destroyQueue_.clear();
  // Requests made while the old scene was being torn down are dropped here.
  pendingLoad_.reset();
  scene_.reset();
  scene_ = std::make_unique<Scene>(entry.name, entry.path, buildIndex);
  scene_->BeginBuild();
  // Without a builder the load succeeds with an empty scene.
  bool ok = builder_ ? builder_(*scene_, entry) : true;
  if (!ok) {
    lastLoadError_ = "scene \"" + entry.name + "\" could not be built";
    // Keep an empty scene of that index rather than half of one.
    scene_.reset();
    scene_ = std::make_unique<Scene>(entry.name, entry.path, buildIndex);
    return false;
  }
  // EndBuild settles which objects are active and runs their creation calls, so SceneLoaded hooks
  // meet a finished scene. After a failed build those hooks do not run.
  scene_->EndBuild();
  RunPhase(FramePhase::SceneLoaded);
  return true;
}

void Runtime::Destroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // The due time is in game time: a delay of 0.5 requested at 2.0 falls due at the first drain
    // at or after 2.5. The object is not marked yet, so an immediate Destroy can still overtake
    // the delayed one.
    delayed_.push_back({object->Token(), Time::timeAsDouble() + delay});
    return;
  }
  if (object->destroyRequested_) return;
  // The mark keeps repeated calls from queueing the object twice.
  object->destroyRequested_ = true;
  destroyQueue_.push_back(object->Token());
}

void Runtime::FlushDestroys() {
  if (RefuseInsideFrame("FlushDestroys")) return;
  RunDestroys();
}

void Runtime::RunDestroys() {
  // An OnDestroy that flushes again leaves the work to the loop below.
  if (runningDestroys_) return;
  runningDestroys_ = true;
  // Delayed destroys that are due join the queue; the rest keep their places.
  if (!delayed_.empty()) {
    double now = Time::timeAsDouble();
    size_t keep = 0;
    for (size_t i = 0; i < delayed_.size(); ++i) {
      Pending& p = delayed_[i];
      if (!p.token->object) continue;
      if (p.at <= now) {
        // With delay 0 this appends to destroyQueue_ only, so delayed_ does not change under the
        // loop.
        Destroy(p.token->object, 0);
        continue;
      }
      // Entries still waiting slide down over the removed ones: if the first of three is due and
      // the second is dead, the third moves to slot 0 and keep ends at 1.
      if (keep != i) delayed_[keep] = std::move(p);
      ++keep;
    }
    delayed_.resize(keep);
  }
  // OnDestroy may destroy more; run until the queue is empty. The two queues
  // trade buffers, so a steady frame allocates nothing here.
  while (!destroyQueue_.empty()) {
    // Callbacks append to the now separate destroyQueue_, so the batch being walked stays fixed.
    // An object already freed with its parent earlier in the batch is skipped through its token.
    destroyScratch_.swap(destroyQueue_);
    for (auto& token : destroyScratch_)
      if (token->object) DestroyNow(token->object);
    destroyScratch_.clear();
  }
  runningDestroys_ = false;
}

void Runtime::DestroyObjectTree(GameObject* g) {
  // Calls first, for the whole subtree, then the memory.
  std::vector<GameObject*>& tree = treeScratch_;
  // Sharing these buffers relies on this method not being re-entered: callbacks that call Destroy
  // only queue, and a nested RunDestroys returns at once.
  std::vector<GameObject*>& stack = stackScratch_;
  tree.clear();
  stack.assign(1, g);
  while (!stack.empty()) {
    GameObject* cur = stack.back();
    stack.pop_back();
    tree.push_back(cur);
    for (Transform* c : cur->transform()->children()) stack.push_back(c->gameObject());
  }
  for (GameObject* o : tree) {
    o->destroyRequested_ = true;
    if (o->activeInHierarchy_) {
      // Cleared before the calls, so that code inside them already sees the object as inactive.
      o->activeInHierarchy_ = false;
      o->RunDisableCalls();
    }
  }
  for (GameObject* o : tree)
    for (size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->RunDestroy();
  // Unhook from the parent or the scene's roots.
  Transform* t = g->transform();
  // Only the top object needs unhooking, since all its descendants are freed along with it.
  if (t->parent_)
    t->parent_->RemoveChild(t);
  else if (g->scene_)
    g->scene_->RemoveRoot(g);
  t->parent_ = nullptr;
  // The list has parents before their children, so walking it backwards frees children first.
  // Objects without a scene have no owning list and are deleted directly.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    if (o->scene_)
      o->scene_->RemoveObject(o);
    else
      delete o;
  }
  tree.clear();
}

void Runtime::DestroyNow(Object* object) {
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    DestroyObjectTree(g);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    GameObject* owner = c->gameObject();
    c->RunDestroy();
    if (!owner) return;
    auto& comps = owner->components_;
    // The search follows RunDestroy because its callbacks may have changed the component list.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it != comps.end()) {
      // The index holds raw pointers, so the entry must go before erase frees the component.
      if (owner->scene_) owner->scene_->UnindexComponent(c);
      comps.erase(it);
    }
  }
}

void Runtime::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (scene_) {
    // References are collected first so that callbacks may add or destroy objects; those gone by
    // their turn are skipped.
    std::vector<Ref<Component>> targets;
    scene_->ForEachObject([&](GameObject* g) {
      if (g->activeInHierarchy())
        for (auto& c : g->components()) targets.emplace_back(c.get());
      return true;
    });
    for (auto& c : targets)
      if (c) c->OnApplicationPause(paused);
  }
  if (paused) {
    // Committing after the callbacks includes the prefs they set.
    Prefs::Commit();
    Prefs::Checkpoint();
  }
}

// Without a current runtime this does nothing, as do the scene requests below.
void Destroy(Object* object, float delay) {
  if (Runtime* rt = Runtime::Current()) rt->Destroy(object, delay);
}

void SceneManager::LoadScene(int buildIndex) {
  if (Runtime* rt = Runtime::Current()) rt->RequestLoadScene(buildIndex);
}

void SceneManager::LoadScene(const std::string& nameOrPath) {
  if (Runtime* rt = Runtime::Current()) rt->RequestLoadScene(nameOrPath);
}

Scene* SceneManager::GetActiveScene() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->activeScene() : nullptr;
}

int SceneManager::sceneCountInBuildSettings() {
  Runtime* rt = Runtime::Current();
  return rt ? static_cast<int>(rt->buildList().size()) : 0;
}

}  // namespace engine
