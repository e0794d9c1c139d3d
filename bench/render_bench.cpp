// The CPU side of a windowed frame: building the draw list of a busy level,
// and the first district in play with both armies out, as the window draws it
// (the 3D draw list with its shadow casters, then every canvas batched: the
// HUD, the mini-map and the world labels and bars).
#include <benchmark/benchmark.h>

#include "bench/district_armies.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_batch.h"

using namespace engine;

namespace {

// 2,000 renderers spread over a 100 m district: buildings, people parts and
// zone markers, a fifth of them blended, a few with two material slots.
void BM_BuildDrawList2000(benchmark::State& state) {
  Runtime rt;
  GameObject* camObj = GameObject::Create("Cam");
  camObj->transform()->SetPosition({0, 25, -30});
  camObj->transform()->SetEulerAngles({45, 0, 0});
  Camera* cam = camObj->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>();
  for (int i = 0; i < 2000; ++i) {
    GameObject* g = GameObject::Create("R");
    g->transform()->SetPosition({static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f,
                                 static_cast<float>(i / 50) * 2.5f - 50.0f});
    g->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = static_cast<PrimitiveMesh>(i % 4);
    Material m;
    m.color = {static_cast<float>(i % 7) / 7.0f, 0.6f, 0.8f, i % 5 == 0 ? 0.5f : 1.0f};
    m.renderMode = i % 5 == 0 ? RenderMode::Fade : RenderMode::Opaque;
    r->materials.push_back(m);
    if (i % 10 == 1) r->materials.push_back(m);
  }
  const RenderSystem& sys = rt.activeScene()->System<RenderSystem>();
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(sys, *cam, {}, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["instances"] = static_cast<double>(list.instances.size());
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["shadow_casters"] = static_cast<double>(list.shadowInstances.size());
}
BENCHMARK(BM_BuildDrawList2000)->Unit(benchmark::kMicrosecond);

// The district in play, both sides with `range(0)` soldiers out: what the
// renderer submits for one frame of the game's own camera, shadows on as the
// default device quality has them. The game is stepped between figures (off
// the clock), so the bars, labels and mini-map move as in play.
void BM_DistrictFrameSubmission(benchmark::State& state) {
  LogCapture quiet;
  district_bench::LevelWorld world;
  if (!district_bench::StartArmies(world, static_cast<int>(state.range(0)), 2, state)) return;
  Scene& scene = *world.rt().activeScene();
  const RenderSystem* sys = scene.FindSystem<RenderSystem>();
  const Camera* cam = Camera::main();
  if (!sys || !cam) {
    state.SkipWithError("the level has no renderers or no main camera");
    return;
  }
  DrawList list;
  UiBatch ui;
  for (auto _ : state) {
    state.PauseTiming();
    world.rt().Step();
    state.ResumeTiming();
    BuildDrawList(*sys, *cam, {}, list);
    ui.Build(scene);
    benchmark::DoNotOptimize(list.instances.data());
    benchmark::DoNotOptimize(ui.mesh());
  }
  state.counters["instances"] = static_cast<double>(list.instances.size());
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["shadow_casters"] = static_cast<double>(list.shadowInstances.size());
  state.counters["culled"] = static_cast<double>(list.culled);
  state.counters["ui_graphics"] = static_cast<double>(ui.graphicCount());
  state.counters["ui_canvases"] = static_cast<double>(ui.canvases().size());
}
BENCHMARK(BM_DistrictFrameSubmission)
    ->Arg(0)
    ->Arg(30)
    ->Iterations(district_bench::kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
