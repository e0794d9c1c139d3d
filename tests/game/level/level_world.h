#pragma once
// The shipped game behind a headless runtime, set up as the game app does it:
// layers and collisions, the build list, headless audio and navigation baked
// at every scene load. Shared by the level tests and the level benchmarks.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/nav_settings.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"

namespace level_test {

constexpr int kHubIndex = 1;
constexpr int kLevel1Index = 2;

class LevelWorld {
 public:
  // More content for a scene once it is built and before its navigation is baked.
  std::function<void(engine::Scene&, int buildIndex)> extra;

  LevelWorld() : db_(std::string(TURF_SOURCE_DIR) + "/assets") {
    engine::AssetDatabase::SetCurrent(&db_);
    engine::LoadContext layers("layers.json", &db_);
    engine::LoadContext list("build.json", &db_);
    ok_ = db_.LoadLayers(layers) && db_.LoadBuildList(build_, list) && layers.ok() && list.ok();
    for (const auto& e : layers.errors()) errors_.push_back(e);
    for (const auto& e : list.errors()) errors_.push_back(e);
    engine::Physics::SetLayerCollisionMatrix(db_.collisionMatrix());
    engine::SceneNavigationConfig nav;
    ok_ = engine::LoadNavSettings(std::string(TURF_SOURCE_DIR) + "/assets/navigation.json",
                                  &nav.settings) &&
          ok_;
    engine::ConfigureSceneNavigation(&nav);
    engine::AudioSystemDef audio;
    audio.headless = true;
    engine::AudioSystem::Open(audio);
    rt_.SetBuildList(build_);
    rt_.SetSceneBuilder([this](engine::Scene& scene, const engine::BuildEntry& entry) {
      engine::LoadContext ctx(entry.path, &db_);
      const bool built = db_.BuildScene(scene, entry.path, ctx) && ctx.ok();
      for (const auto& e : ctx.errors()) errors_.push_back(e);
      if (built && extra) extra(scene, scene.buildIndex());
      return built;
    });
  }
  ~LevelWorld() {
    engine::ConfigureSceneNavigation(nullptr);
    engine::AudioSystem::Close();
    engine::Time::SetTimeScale(1);
    engine::AssetDatabase::SetCurrent(nullptr);
  }
  LevelWorld(const LevelWorld&) = delete;
  LevelWorld& operator=(const LevelWorld&) = delete;

  bool Load(int index = kLevel1Index) {
    return ok_ && static_cast<int>(build_.size()) > index && rt_.LoadSceneNow(index);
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
  engine::AssetDatabase& db() { return db_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  engine::AssetDatabase db_;
  std::vector<engine::BuildEntry> build_;
  std::vector<std::string> errors_;
  engine::Runtime rt_;  // after the database: its copies come from the database's prototypes
  bool ok_ = false;
};

}  // namespace level_test
