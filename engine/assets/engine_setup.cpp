/*
 * Builds a setup in one go: the database becomes current, layers.json and build.json are both read
 * even when the first has faults, and physics and navigation get their settings. Faults pass
 * through Report into errors_, while ok_ covers just the two tables. Attach only installs a
 * callback; scene files are read when the runtime runs it.
 */
#include "engine/assets/engine_setup.h"

#include "engine/assets/load_context.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_settings.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"

namespace engine {

// db_ is built from def_.assets, so def_ must stay declared before db_.
EngineSetup::EngineSetup(EngineSetupDef def) : def_(std::move(def)), db_(def_.assets) {
  AssetDatabase::SetCurrent(&db_);
  LoadContext layers("layers.json", &db_);
  const bool layersOk = db_.LoadLayers(layers) && layers.ok();
  Report(layers.errors());
  LoadContext list("build.json", &db_);
  const bool listOk = db_.LoadBuildList(build_, list) && list.ok();
  Report(list.errors());
  ok_ = layersOk && listOk;
  Physics::SetLayerCollisionMatrix(db_.collisionMatrix());

  navOk_ = LoadNavSettings((def_.assets / "navigation.json").string(), &nav_.settings);
  nav_.cacheDir = def_.navCacheDir;
  if (def_.navigation && navOk_) {
    ConfigureSceneNavigation(&nav_);
    navConfigured_ = true;
  }
}

EngineSetup::~EngineSetup() {
  if (navConfigured_) ConfigureSceneNavigation(nullptr);
  if (audioOpen_) AudioSystem::Close();
  // Another setup may have become current since; its database is then left in place.
  if (AssetDatabase::Current() == &db_) AssetDatabase::SetCurrent(nullptr);
}

bool EngineSetup::OpenAudio(const AudioSystemDef& def) {
  // Set before the attempt, so the destructor calls Close even after a failed Open.
  audioOpen_ = true;
  return AudioSystem::Open(def);
}

void EngineSetup::Attach(Runtime& rt) {
  rt.SetBuildList(build_);
  rt.SetSceneBuilder([this](Scene& scene, const BuildEntry& entry) {
    LoadContext ctx(entry.path, &db_);
    const bool built = db_.BuildScene(scene, entry.path, ctx) && ctx.ok();
    Report(ctx.errors());
    if (!built) {
      Report({"SCENE: \"" + entry.name + "\" has faults and was not loaded"});
      return false;
    }
    // Looked up at each build, so extra may be assigned after Attach.
    if (extra) extra(scene, scene.buildIndex());
    return true;
  });
}

void EngineSetup::Report(const std::vector<std::string>& faults) {
  for (const std::string& fault : faults) {
    if (def_.logErrors) LogError(fault);
    errors_.push_back(fault);
  }
}

}  // namespace engine
