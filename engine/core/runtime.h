#pragma once
// Runtime: the frame loop and everything that lives across scenes.
//
// The frame, in this order (design: engine semantics):
//   1 input   2 time   3 physics + trigger calls   4 Start, Update
//   5 routines   6 navigation   7 animators   8 tweens   9 LateUpdate
//   10 deferred destroys, then a requested scene load, then the prefs commit
//   11 render and present (windowed only).
// Engine modules hook into the numbered steps with RegisterFrameHook; the hooks
// find their per-scene state through Scene::System<T>().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

enum class FramePhase {
  Input,       // 1
  Physics,     // 3
  Navigation,  // 6
  Animation,   // 7
  Tweens,      // 8
  EndOfFrame,  // 10, after the scene load
  Render,      // 11
  SceneUnload, // before a scene is torn down
  SceneLoaded, // after a scene's creation calls (navigation bakes here)
  kCount
};

class Runtime;
using FrameHook = std::function<void(Runtime&)>;
// Registers a hook for every runtime; lower `order` runs first within a phase.
bool RegisterFrameHook(FramePhase phase, int order, FrameHook hook);

struct BuildEntry {
  std::string name;  // scene name
  std::string path;  // relative to the assets folder
  bool city = false;  // the city of houses: a scene of the build that is not a level
};

// Builds a scene's content between Scene::BeginBuild and EndBuild. Returns
// false (after logging why) when the scene cannot be loaded.
using SceneBuilder = std::function<bool(Scene& scene, const BuildEntry& entry)>;

class Runtime {
 public:
  struct Options {
    float fixedStep = 1.0f / 60.0f;  ///< [s] [>0] real step of a headless frame
    uint64_t seed = 0;
    bool fixedClock = true;  ///< headless: the local clock starts at a fixed moment
  };

  Runtime();
  explicit Runtime(Options options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  Scene* activeScene() const { return scene_.get(); }
  // An empty scene that replaces the active one at once (tests, tools).
  // Between frames only: inside a frame it logs an error and returns null.
  Scene* NewScene(std::string name = "Untitled", std::string path = "", int buildIndex = -1);

  // One frame with the fixed step, or with a given real step.
  void Step();
  void Step(float realStep);
  void StepFrames(int count);
  // How many frames to step until `pred` holds, at most `maxFrames`; -1 if never.
  int StepUntil(const std::function<bool()>& pred, int maxFrames);

  const Options& options() const { return options_; }

  // [SECTION] scenes
  void SetBuildList(std::vector<BuildEntry> list) { buildList_ = std::move(list); }
  const std::vector<BuildEntry>& buildList() const { return buildList_; }
  void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  // Applied at the end of the frame.
  bool RequestLoadScene(int buildIndex);
  bool RequestLoadScene(const std::string& nameOrPath);
  // Loads now (between frames only: inside a frame it logs an error naming
  // SceneManager::LoadScene and returns false). False when the scene cannot
  // be built; the old scene is then kept if it was still there.
  bool LoadSceneNow(int buildIndex);
  int BuildIndexOf(const std::string& nameOrPath) const;
  const std::string& lastLoadError() const { return lastLoadError_; }

  // [SECTION] destruction
  void Destroy(Object* object, float delay = 0);
  // Runs queued destroys now (between frames only; the frame runs them itself
  // at its end).
  void FlushDestroys();
  // True from the first step of a frame to its last: the scene is being walked.
  bool insideFrame() const { return insideFrame_; }

  // [SECTION] application
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  RoutineScheduler& routines() { return routines_; }

 private:
  void RunPhase(FramePhase phase);
  // The calls that free the scene's objects; the frame makes them at its end.
  bool RefuseInsideFrame(const char* call) const;
  bool LoadSceneAtEndOfFrame(int buildIndex);
  void RunDestroys();
  void DestroyNow(Object* object);
  void DestroyObjectTree(GameObject* g);

  Options options_;
  Runtime* previous_ = nullptr;
  std::unique_ptr<Scene> scene_;
  RoutineScheduler routines_;
  std::vector<BuildEntry> buildList_;
  SceneBuilder builder_;
  std::optional<int> pendingLoad_;
  std::string lastLoadError_;
  struct Pending {
    std::shared_ptr<LifeToken> token;
    double at;
  };
  std::vector<Pending> delayed_;
  std::vector<std::shared_ptr<LifeToken>> destroyQueue_;
  std::vector<std::shared_ptr<LifeToken>> destroyScratch_;
  std::vector<GameObject*> treeScratch_, stackScratch_;
  bool runningDestroys_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool insideFrame_ = false;
};

// [SECTION] the game-facing static face
void Destroy(Object* object, float delay = 0);
template <typename T>
void Destroy(const Ref<T>& ref, float delay = 0) {
  if (T* p = ref.get()) Destroy(static_cast<Object*>(p), delay);
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  Runtime* rt = Runtime::Current();
  return rt && rt->activeScene() ? rt->activeScene()->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Runtime* rt = Runtime::Current();
  return rt && rt->activeScene() ? rt->activeScene()->FindObjectsOfType<T>(includeInactive)
                                 : std::vector<T*>{};
}

struct SceneManager {
  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& nameOrPath);
  static Scene* GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace engine
