// The first district at play size, headless at 1/60 s: a frame of the whole
// game (logic, physics, navigation) with both sides' armies out with their
// leaders; the same with every building of both bases bought; a four-side
// stress district built from the same templates; and
// the peak memory of the level once it has been played for a while.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/district_armies.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"

namespace {

using namespace district_bench;

void RunFrames(LevelWorld& world, benchmark::State& state) {
  engine::Scene& scene = *world.rt().activeScene();
  state.counters["soldiers_start"] = Soldiers(scene);
  for (auto _ : state) world.rt().Step();
  state.counters["soldiers_end"] = Soldiers(scene);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  if (UIManager::currentState != GameState::Game) state.SkipWithError("the level ended early");
}

// (a) The shipped district, both sides with `range(0)` soldiers each.
void BM_LevelFrameTwoSides(benchmark::State& state) {
  engine::LogCapture quiet;
  LevelWorld world;
  if (!StartArmies(world, static_cast<int>(state.range(0)), 2, state)) return;
  RunFrames(world, state);
}
BENCHMARK(BM_LevelFrameTwoSides)
    ->Arg(0)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// (b) The stress district: three rival bases and the player's, `range(0)` each.
void BM_LevelFrameFourSides(benchmark::State& state) {
  engine::LogCapture quiet;
  LevelWorld world;
  world.extra = [&world](engine::Scene& scene, int index) {
    if (index == level_test::kLevel1Index) AddRivalBases(scene, world.db());
  };
  if (!StartArmies(world, static_cast<int>(state.range(0)), 4, state)) return;
  RunFrames(world, state);
}
BENCHMARK(BM_LevelFrameFourSides)
    ->Arg(15)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// (d) The shipped district with every building of both bases bought (towers
// and their gunners, mortars, garages with their cars, workshops), both sides
// with `range(0)` soldiers each.
void BM_LevelFrameBuiltBases(benchmark::State& state) {
  engine::LogCapture quiet;
  LevelWorld world;
  if (!StartArmies(world, static_cast<int>(state.range(0)), 2, state)) return;
  const int bought = BuyEveryBuilding(*world.rt().activeScene());
  if (bought == 0) {
    state.SkipWithError("the district has no buildings to buy");
    return;
  }
  world.rt().StepFrames(60);  // the cars come out
  state.counters["buildings"] = bought;
  RunFrames(world, state);
}
BENCHMARK(BM_LevelFrameBuiltBases)
    ->Arg(0)
    ->Arg(30)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Kilobytes from a "Vm...:" line of /proc/self/status, or -1.
double StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return -1;
}

// (c) Peak memory of the level: loaded, played a minute with 30 soldiers a
// side. The high-water mark is reset first (where the kernel allows it) so the
// figure is the level's, not that of the benchmarks before it.
void BM_LevelPeakMemory(benchmark::State& state) {
  const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
  for (auto _ : state) {
    engine::LogCapture quiet;
    LevelWorld world;
    if (!StartArmies(world, 30, 2, state)) return;
    world.rt().StepFrames(60 * 60);
  }
  state.counters["VmHWM_MB"] = StatusKb("VmHWM") / 1024.0;
  state.counters["VmRSS_MB"] = StatusKb("VmRSS") / 1024.0;
  state.counters["hwm_reset"] = reset ? 1 : 0;
}
BENCHMARK(BM_LevelPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
