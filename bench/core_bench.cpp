// Engine core figures: frame calls, routine resumes, instantiate/destroy,
// scene loading.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// A near-empty component, so the figures show the engine's own cost per behaviour. Only speed is
// registered as a field; ticks is run-time state.
struct Ticker : Behaviour {
  int ticks = 0;
  float speed = 1;

 protected:
  void Update() override { ++ticks; }
};
// The scene file written by BM_LoadScene2000Objects names this type and its speed field as text,
// so a rename has to be made in both places.
TURF_REGISTER_COMPONENT(Ticker, "BenchTicker", Behaviour) { t.Field("speed", &Ticker::speed); }

// Never returns, so routines started once stay live for the whole run.
Routine Spin() {
  for (;;) co_await NextFrame{};
}

}  // namespace

// One frame over N behaviours; the figure per behaviour is time / N.
static void BM_FrameUpdateBehaviours(benchmark::State& state) {
  Runtime rt;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  rt.Step();
  for (auto _ : state) rt.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameUpdateBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_RoutineResume(benchmark::State& state) {
  Runtime rt;
  const int n = static_cast<int>(state.range(0));
  auto* host = GameObject::Create("host")->AddComponent<Ticker>();
  for (int i = 0; i < n; ++i) host->StartCoroutine(Spin());
  // Resumes the routines directly instead of stepping the runtime, which keeps the rest of the
  // frame out of the figure. The clock is moved by hand, and that cost is timed too.
  for (auto _ : state) rt.routines().ResumeDue(), Time::Advance(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A template of 10 components over 5 objects, instantiated and destroyed.
static void BM_InstantiateDestroy10Components(benchmark::State& state) {
  Runtime rt;
  Scene holding("holding", "", -1);
  holding.BeginBuild();
  GameObject* root = GameObject::CreateIn(&holding, "root");
  GameObject* parent = root;
  // Builds a chain, each child under the one before. Two components on each of five objects make
  // the ten, and the last pass adds no child.
  for (int i = 0; i < 5; ++i) {
    parent->AddComponent<Ticker>();
    parent->AddComponent<Ticker>();
    if (i < 4) parent = GameObject::CreateIn(&holding, "child", parent->transform());
  }
  for (auto _ : state) {
    GameObject* g = Instantiate(root, Vec3(1, 0, 0), math::Identity());
    Destroy(g);
    rt.Step();  // the destroy lands at the end of the frame
  }
}
BENCHMARK(BM_InstantiateDestroy10Components)->Unit(benchmark::kMicrosecond);

// The empty frame that the figure above includes.
static void BM_EmptyFrame(benchmark::State& state) {
  Runtime rt;
  for (auto _ : state) rt.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

static void BM_LoadScene2000Objects(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("turf_bench_scene_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  {
    // The inner scope closes the stream, so the whole file is written out before the load reads
    // it.
    std::ofstream out(dir / "scenes" / "big.json");
    out << "{\"objects\": [";
    for (int i = 0; i < 2000; ++i) {
      if (i) out << ",";
      // Ids start at 1: i = 123 gives id 124 at (23, 0, 2).
      out << "{\"id\": " << i + 1 << ", \"name\": \"o" << i << "\", \"position\": [" << i % 50
          << ", 0, " << i / 50 << "], \"components\": [{\"type\": \"BenchTicker\", \"speed\": 2}]";
      // In each group of four the first is a root and the others are its children. For i = 6 the
      // parent is (6 / 4) * 4 + 1 = 5, the id of object 4, which comes earlier in the file.
      if (i % 4 != 0) out << ", \"parent\": " << (i / 4) * 4 + 1;
      out << "}";
    }
    out << "]}";
  }
  Runtime rt;
  AssetDatabase db(dir);
  rt.SetBuildList({{"big", "scenes/big.json"}});
  rt.SetSceneBuilder([&](Scene& s, const BuildEntry& e) {
    LoadContext ctx(e.path, &db);
    return db.BuildScene(s, e.path, ctx);
  });
  for (auto _ : state) {
    if (!rt.LoadSceneNow(0)) state.SkipWithError("scene did not load");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);
