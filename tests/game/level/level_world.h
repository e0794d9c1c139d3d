#pragma once
// The shipped game behind a headless runtime, set up as the game app does it
// (engine::EngineSetup: layers and collisions, the build list, navigation baked
// at every scene load) with headless audio. Shared by the level tests and the
// level benchmarks.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/engine_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"

namespace level_test {

constexpr int kHubIndex = 1;
constexpr int kLevel1Index = 2;

// Lines one per row, for a failure message (the setup's errors, a log).
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class LevelWorld {
  engine::EngineSetup setup_{{.assets = std::string(TURF_SOURCE_DIR) + "/assets"}};
  engine::Runtime rt_;  // after the setup: its copies come from the database's prototypes

 public:
  // More content for a scene once it is built and before its navigation is baked.
  std::function<void(engine::Scene&, int buildIndex)>& extra = setup_.extra;

  LevelWorld() {
    setup_.OpenAudio({.headless = true});
    setup_.Attach(rt_);
  }
  ~LevelWorld() { engine::Time::SetTimeScale(1); }
  LevelWorld(const LevelWorld&) = delete;
  LevelWorld& operator=(const LevelWorld&) = delete;

  bool Load(int index = kLevel1Index) {
    return setup_.ok() && setup_.navOk() && static_cast<int>(setup_.build().size()) > index &&
           rt_.LoadSceneNow(index);
  }
  int Index() const { return rt_.activeScene() ? rt_.activeScene()->buildIndex() : -1; }

  // The first object of that name, shown or not.
  engine::GameObject* Named(const std::string& name) const {
    engine::GameObject* found = nullptr;
    if (engine::Scene* scene = rt_.activeScene())
      scene->ForEachObject([&](engine::GameObject* g) {
        if (g->name() == name) found = g;
        return found == nullptr;
      });
    return found;
  }
  bool Shown(const std::string& name) const {
    engine::GameObject* g = Named(name);
    return g && g->activeInHierarchy();
  }
  // Presses the named button as a tap would; false when it is not on screen.
  bool Press(const std::string& name) const {
    engine::GameObject* g = Named(name);
    engine::Button* b = g ? g->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    b->Press();
    return true;
  }

  engine::Runtime& rt() { return rt_; }
  engine::AssetDatabase& db() { return setup_.db(); }
  const std::vector<std::string>& errors() const { return setup_.errors(); }
};

}  // namespace level_test
