// The level scene as the game ships it: loading it from its JSON file with
// its system object, screens and labels, and one headless frame of the level
// while it waits on its menu (before the play button).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/engine_setup.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"

namespace {

constexpr int kLevelIndex = 2;

// The shipped assets behind a headless runtime, as the game sets them up.
// Navigation is left off: its bake has benchmarks of its own.
class ShippedLevel {
 public:
  ShippedLevel() {
    setup_.OpenAudio({.headless = true});
    setup_.Attach(rt_);
  }

  bool Load() {
    return setup_.ok() && static_cast<int>(setup_.build().size()) > kLevelIndex &&
           rt_.LoadSceneNow(kLevelIndex);
  }
  engine::Runtime& rt() { return rt_; }

 private:
  engine::LogCapture quiet_;  // the level's start reports stay out of the figures' output
  engine::EngineSetup setup_{
      {.assets = std::string(TURF_SOURCE_DIR) + "/assets", .navigation = false}};
  engine::Runtime rt_;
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
