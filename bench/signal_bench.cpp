// Signal bus figures: one fire to ten handlers on scene behaviours.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "framework/signal/signal_bus.h"

using Template::Scripts::Signal::SignalBus;

namespace {

struct BenchFinish {
  bool IsWin = false;
  int AmountOfPoints = 0;
  bool ShowPoints = false;
};

struct BenchHandler : engine::Behaviour {
  int total = 0;
  // Adding the points gives each call a visible effect: three fires of 20 leave total at 60.
  void OnFinish(BenchFinish s) { total += s.AmountOfPoints; }
};

}  // namespace

static void BM_FireToHandlers(benchmark::State& state) {
  engine::Runtime rt;
  // Declared after the runtime, so the bus is destroyed first, while the runtime that holds the
  // handlers' scene still exists.
  SignalBus bus;
  std::vector<BenchHandler*> handlers;
  for (int i = 0; i < state.range(0); ++i) {
    auto* h = engine::GameObject::Create("h")->AddComponent<BenchHandler>();
    bus.Sub(h, &BenchHandler::OnFinish);
    handlers.push_back(h);
  }
  for (auto _ : state) {
    bus.Fire(BenchFinish{true, 20, true});
    benchmark::ClobberMemory();
  }
  // Reads the first handler, so the benchmark needs an argument of at least 1.
  benchmark::DoNotOptimize(handlers[0]->total);
}
BENCHMARK(BM_FireToHandlers)->Arg(1)->Arg(10);
