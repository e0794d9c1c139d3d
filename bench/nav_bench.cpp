// Navigation figures: the crowd step, the bake of a district and its load
// from the cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/platform/log.h"

namespace {

using engine::Vec3;

// A small deterministic generator, so every run measures the same district.
struct Lcg {
  uint32_t s = 12345;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// 120 m x 120 m of ground, two roads across it and 300 buildings of 2-6 m,
// one per cell of a 20 x 15 grid with streets between them.
engine::NavGeometry District() {
  engine::NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {120, 120}});
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {120, 6}, .area = 3});
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {6, 120}, .area = 3});
  Lcg rng;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 15; ++j) {
      Vec3 half(rng.Range(1, 3), rng.Range(1.5f, 5), rng.Range(1, 3));
      Vec3 c(-57 + i * 6.0f, half.y, -56 + j * 8.0f);
      g.AddBox({.centre = c,
                .halfExtents = half,
                .rotation = engine::math::Euler(0, rng.Range(0, 30), 0)});
    }
  }
  return g;
}

engine::NavSettings ShippedSettings() {
  engine::NavSettings s;
  engine::LoadNavSettings(std::string(TURF_SOURCE_DIR) + "/assets/navigation.json", &s);
  return s;
}

void BM_NavBakeDistrict(benchmark::State& state) {
  const auto g = District();
  const auto s = ShippedSettings();
  for (auto _ : state) {
    engine::NavMesh mesh;
    if (mesh.Bake(g, s, "district") != engine::NavStatus::Ok) state.SkipWithError("bake failed");
    benchmark::DoNotOptimize(mesh.PolygonCount());
  }
}
BENCHMARK(BM_NavBakeDistrict)->Unit(benchmark::kMillisecond);

void BM_NavLoadDistrictFromCache(benchmark::State& state) {
  const auto g = District();
  const auto s = ShippedSettings();
  auto dir =
      std::filesystem::temp_directory_path() / ("turf-nav-bench-" + std::to_string(::getpid()));
  {
    engine::NavMesh mesh;
    mesh.LoadOrBake(g, s, dir.string(), "district");
  }
  for (auto _ : state) {
    engine::NavMesh mesh;
    auto report = mesh.LoadOrBake(g, s, dir.string(), "district");
    if (!report.fromCache) state.SkipWithError("cache missed");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_NavLoadDistrictFromCache)->Unit(benchmark::kMillisecond);

void BM_NavCrowdStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::NavMesh mesh;
  if (mesh.Bake(District(), ShippedSettings(), "district") != engine::NavStatus::Ok) {
    state.SkipWithError("bake failed");
    return;
  }
  engine::Crowd crowd;
  crowd.Init(mesh);
  Lcg rng;
  auto randomPoint = [&] {
    engine::NavMeshHit hit;
    for (int tries = 0; tries < 100; ++tries)
      if (mesh.SamplePosition({rng.Range(-58, 58), 0, rng.Range(-58, 58)}, 2.0f,
                              engine::kNavAllAreas, &hit))
        return hit.position;
    return Vec3(0);
  };
  std::vector<engine::CrowdAgentId> ids;
  while (static_cast<int>(ids.size()) < count) {
    auto id = crowd.Add(randomPoint(), engine::CrowdAgentParams{.speed = 5});
    if (!id) continue;
    crowd.SetDestination(id, randomPoint());
    ids.push_back(id);
  }
  // Settle the first plans so the figure is the steady walking frame.
  for (int i = 0; i < 60; ++i) crowd.Update(1.0f / 60.0f);
  size_t next = 0;
  for (auto _ : state) {
    crowd.Update(1.0f / 60.0f);
    // A few new orders a frame, as the game's AI gives them.
    for (int k = 0; k < 5; ++k) {
      crowd.SetDestination(ids[next], randomPoint());
      next = (next + 1) % ids.size();
    }
  }
  state.counters["agents"] = static_cast<double>(crowd.AgentCount());
}
BENCHMARK(BM_NavCrowdStep)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
