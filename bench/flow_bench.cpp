// The level scene as the game ships it: loading it from its JSON file with
// its system object, screens and labels, and one headless frame of the level
// while it waits on its menu (before the play button).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"

namespace {

constexpr int kLevelIndex = 2;

// The shipped assets behind a headless runtime, as the game sets them up.
// Navigation is left off: its bake has benchmarks of its own.
class ShippedLevel {
 public:
  ShippedLevel() : db_(std::string(TURF_SOURCE_DIR) + "/assets") {
    engine::AssetDatabase::SetCurrent(&db_);
    engine::LoadContext layers("layers.json", &db_);
    engine::LoadContext list("build.json", &db_);
    ok_ = db_.LoadLayers(layers) && db_.LoadBuildList(build_, list) &&
          static_cast<int>(build_.size()) > kLevelIndex;
    engine::Physics::SetLayerCollisionMatrix(db_.collisionMatrix());
    engine::AudioSystemDef audio;
    audio.headless = true;
    engine::AudioSystem::Open(audio);
    rt_.SetBuildList(build_);
    rt_.SetSceneBuilder([this](engine::Scene& scene, const engine::BuildEntry& entry) {
      engine::LoadContext ctx(entry.path, &db_);
      return db_.BuildScene(scene, entry.path, ctx) && ctx.ok();
    });
  }
  ~ShippedLevel() {
    engine::AudioSystem::Close();
    engine::AssetDatabase::SetCurrent(nullptr);
  }

  bool Load() { return ok_ && rt_.LoadSceneNow(kLevelIndex); }
  engine::Runtime& rt() { return rt_; }

 private:
  engine::LogCapture quiet_;  // the level's start reports stay out of the figures' output
  engine::AssetDatabase db_;
  std::vector<engine::BuildEntry> build_;
  engine::Runtime rt_;
  bool ok_ = false;
};

void BM_LoadLevelScene(benchmark::State& state) {
  ShippedLevel level;
  for (auto _ : state) {
    if (!level.Load()) {
      state.SkipWithError("the level scene did not load");
      break;
    }
  }
  if (auto* scene = level.rt().activeScene())
    state.counters["objects"] = static_cast<double>(scene->objectCount());
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

void BM_LevelMenuFrame(benchmark::State& state) {
  ShippedLevel level;
  if (!level.Load()) {
    state.SkipWithError("the level scene did not load");
    return;
  }
  level.rt().StepFrames(10);  // past the wiring and the first frame's set-up
  if (UIManager::currentState != GameState::None) state.SkipWithError("not on the menu");
  for (auto _ : state) level.rt().Step();
}
BENCHMARK(BM_LevelMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
