// The CPU side of the 3D pass: building the draw list of a busy level.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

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

}  // namespace
