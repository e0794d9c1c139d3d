// Loading each level of the build as the game does on Play (the scene read
// from its file, every object built and woken, the navigation mesh read from
// a warm cache and the crowd started), against the aim of 150 ms; and the
// same load taken apart into its stages, to see where the time goes.
//
// One benchmark per level of assets/build.json, named by its file
// ("BM_LevelLoadWarmNav/level05"); TURF_LEVEL_ASSETS=DIR measures another
// assets folder (a generator's output before it is committed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/engine_setup.h"
#include "engine/assets/load_context.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/platform/log.h"
#include "tests/content/shipped_levels.h"

namespace {

using level_test::ShippedLevel;
using Clock = std::chrono::steady_clock;

constexpr double kAimMs = 150;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A cache folder of this run's own, gone with it.
struct CacheDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("turf-level-load-bench-" + std::to_string(::getpid()));
  ~CacheDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  size_t Files() const {
    std::error_code ec;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(path, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  }
};

void LevelLoadWarmNav(benchmark::State& state, const ShippedLevel& level) {
  engine::LogCapture quiet;
  CacheDir cache;
  engine::EngineSetup setup(
      {.assets = level_test::ShippedAssets(), .navCacheDir = cache.path.string()});
  setup.OpenAudio({.headless = true});
  engine::Runtime rt;
  setup.Attach(rt);
  if (!setup.ok() || !setup.navOk() || !rt.LoadSceneNow(level.index)) {
    state.SkipWithError("the level did not load");
    return;
  }
  const size_t meshes = cache.Files();  // the first load baked and wrote the mesh
  for (auto _ : state)
    if (!rt.LoadSceneNow(level.index)) {
      state.SkipWithError("the level did not load");
      return;
    }
  if (meshes == 0 || cache.Files() != meshes) state.SkipWithError("the cache was not warm");
  if (engine::Scene* scene = rt.activeScene())
    state.counters["objects"] = static_cast<double>(scene->objectCount());
  state.counters["aim_ms"] = kAimMs;
}

// The stages of one load, in ms: reading and building the scene, collecting
// the mesh's input from its colliders, reading the mesh from the cache (its
// content key included), and tearing the scene down again. The rest of a
// full load is waking the objects and placing the agents.
struct Stages {
  double build = 0, collect = 0, mesh = 0, teardown = 0;
};

// One load of `level` by stages, added to `out`; the error, or null.
const char* LoadByStages(engine::EngineSetup& setup, const ShippedLevel& level,
                         const CacheDir& cache, Stages& out) {
  const engine::NavSettings& settings = *setup.navSettings();
  auto t = Clock::now();
  auto scene = std::make_unique<engine::Scene>(level.name, level.path, level.index);
  scene->BeginBuild();
  engine::LoadContext ctx(level.path, &setup.db());
  if (!setup.db().BuildScene(*scene, level.path, ctx)) return "the level did not build";
  out.build += MsSince(t);
  t = Clock::now();
  const engine::NavGeometry geometry = engine::CollectSceneNavGeometry(*scene, settings, nullptr);
  out.collect += MsSince(t);
  t = Clock::now();
  engine::NavMesh nav;
  const engine::NavLoadReport report =
      nav.LoadOrBake(geometry, settings, cache.path.string(), level.name);
  out.mesh += MsSince(t);
  t = Clock::now();
  scene.reset();
  out.teardown += MsSince(t);
  return report.status == engine::NavStatus::Ok && report.fromCache ? nullptr : "cache missed";
}

void LevelLoadStages(benchmark::State& state, const ShippedLevel& level) {
  engine::LogCapture quiet;
  CacheDir cache;
  engine::EngineSetup setup({.assets = level_test::ShippedAssets(), .navigation = false});
  if (!setup.ok() || !setup.navSettings()) {
    state.SkipWithError("the project did not load");
    return;
  }
  engine::Runtime rt;
  Stages warm, sum;
  LoadByStages(setup, level, cache, warm);  // bakes and writes the cache
  for (auto _ : state)
    if (const char* error = LoadByStages(setup, level, cache, sum)) {
      state.SkipWithError(error);
      return;
    }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = sum.build / n;
  state.counters["collect_ms"] = sum.collect / n;
  state.counters["mesh_ms"] = sum.mesh / n;
  state.counters["teardown_ms"] = sum.teardown / n;
}

const bool kRegistered = [] {
  for (const ShippedLevel& level : level_test::ShippedLevels()) {
    benchmark::RegisterBenchmark(("BM_LevelLoadWarmNav/" + level.Tag()).c_str(), LevelLoadWarmNav,
                                 level)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LevelLoadStages/" + level.Tag()).c_str(), LevelLoadStages,
                                 level)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
