#pragma once
// EngineSetup: the shipped project wired into the engine, the one way the
// game, the tests and the benchmarks start it. It owns the asset database
// (made current), reads layers.json and build.json, sets the collision
// matrix, reads navigation.json and turns on the bake at scene load, and
// opens the audio on request; Attach hands a runtime the build list and a
// scene builder that reads each scene from its file. The destructor undoes
// what it set, so the next setup (the next test) starts clean.
//
//   EngineSetup setup({.assets = dir, .navCacheDir = cache});
//   if (!setup.ok()) ...                      // faults in setup.errors()
//   setup.OpenAudio({.headless = true});
//   Runtime rt;  setup.Attach(rt);  rt.LoadSceneNow(0);
//
// A runtime attached to it must go before it: the runtime's scenes hold
// copies of the database's prototypes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/nav/scene_navigation.h"

namespace engine {

struct EngineSetupDef {
  std::filesystem::path assets;  ///< the assets folder (build.json, layers.json, ...)
  bool navigation = true;        ///< bake a navigation mesh at every scene load
  std::string navCacheDir{};     ///< where baked meshes are kept; empty: always bake
  bool logErrors = false;        ///< also log every fault as an error line (the game does)
};

class EngineSetup {
 public:
  explicit EngineSetup(EngineSetupDef def);
  ~EngineSetup();
  EngineSetup(const EngineSetup&) = delete;
  EngineSetup& operator=(const EngineSetup&) = delete;

  // layers.json and build.json read without a fault.
  bool ok() const { return ok_; }
  // navigation.json read (its fault is logged by the reader).
  bool navOk() const { return navOk_; }
  // Every fault so far: the project tables, then each scene built.
  const std::vector<std::string>& errors() const { return errors_; }

  AssetDatabase& db() { return db_; }
  const std::vector<BuildEntry>& build() const { return build_; }
  // Null when navigation.json did not load.
  const NavSettings* navSettings() const { return navOk_ ? &nav_.settings : nullptr; }

  // AudioSystem::Open with `def`; the destructor closes it again.
  bool OpenAudio(const AudioSystemDef& def);

  // More content for a scene once it is built and before its navigation is baked.
  std::function<void(Scene&, int buildIndex)> extra;

  // Gives `rt` the build list and a builder reading each scene from its file
  // (a scene with faults is not loaded; its faults join errors()).
  void Attach(Runtime& rt);

 private:
  void Report(const std::vector<std::string>& faults);

  EngineSetupDef def_;
  AssetDatabase db_;
  std::vector<BuildEntry> build_;
  std::vector<std::string> errors_;
  SceneNavigationConfig nav_;
  bool ok_ = false;
  bool navOk_ = false;
  bool navConfigured_ = false;
  bool audioOpen_ = false;
};

}  // namespace engine
