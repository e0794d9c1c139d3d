// Container figures: wiring one injectable behaviour with six tagged fields
// against a system object of a level's size.
#include <benchmark/benchmark.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "framework/di/injected_mono.h"
#include "framework/di/injection_table_builder.h"
#include "framework/di/interface_ref.h"
#include "framework/di/mono_di.h"
#include "framework/signal/signal_bus.h"

using namespace Template::Scripts::DI;
using engine::GameObject;
using engine::Ref;

namespace {

// Has no methods: it serves only as a type to look up, and the virtual destructor makes it
// polymorphic.
class IBenchInit {
 public:
  virtual ~IBenchInit() = default;
};
struct BenchProgression : engine::Behaviour {};
// The one component behind IBenchInit, so the interface field has a single match.
struct BenchAnalytics : engine::Behaviour, IBenchInit {};
struct BenchMoney : engine::Behaviour {};
struct BenchWait : engine::Behaviour {};
struct BenchLabel : engine::Behaviour {};

class BenchScreen : public InjectedMono {
  TURF_INJECTABLE(BenchScreen, InjectedMono);
  Ref<Template::Scripts::Signal::SignalBus> bus;
  Ref<BenchProgression> progression;
  InterfaceRef<IBenchInit> analytics;
  Ref<BenchWait> wait;
  Ref<BenchLabel> label;
  Ref<BenchLabel> childLabel;
};
// The fields label and childLabel have the same type, so only the kind of entry, Get or GetChild,
// tells them apart. The benchmark below puts one BenchLabel on the screen and one on its child to
// give each a target.
TURF_INJECTION_TABLE(BenchScreen) {
  t.In("bus", &BenchScreen::bus)
      .In("progression", &BenchScreen::progression)
      .InInterface("analytics", &BenchScreen::analytics)
      .In("wait", &BenchScreen::wait)
      .Get("label", &BenchScreen::label)
      .GetChild("childLabel", &BenchScreen::childLabel);
}

}  // namespace

// One FixDependencies call: six fields, the hooks and the last-call routine.
static void BM_WireSixFieldBehaviour(benchmark::State& state) {
  engine::Runtime rt;
  GameObject* system = GameObject::Create("System");
  MonoDI* di = system->AddComponent<MonoDI>();
  GameObject::Create("Progression", system->transform())->AddComponent<BenchProgression>();
  GameObject::Create("Analytics", system->transform())->AddComponent<BenchAnalytics>();
  GameObject::Create("Money", system->transform())->AddComponent<BenchMoney>();
  GameObject::Create("Wait", system->transform())->AddComponent<BenchWait>();
  GameObject* screen = GameObject::Create("Screen");
  screen->AddComponent<BenchLabel>();
  GameObject::Create("Child", screen->transform())->AddComponent<BenchLabel>();
  BenchScreen* b = screen->AddComponent<BenchScreen>();
  int n = 0;
  for (auto _ : state) {
    // Wires the same component over and over, so object creation stays out of the figure.
    di->FixDependencies(b);
    benchmark::DoNotOptimize(b->label.get());
    if (++n == 4096) {  // let the one-frame routines end
      // The frame step is no part of a wiring, so the clock stops for it. Doing it once in 4096
      // calls keeps the pauses few and still bounds the routines waiting.
      state.PauseTiming();
      rt.Step();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_WireSixFieldBehaviour);

// The whole creation: a new object, the component, its Awake and wiring.
static void BM_CreateAndWireSixFieldBehaviour(benchmark::State& state) {
  engine::Runtime rt;
  GameObject* system = GameObject::Create("System");
  // The pointer is not kept because nothing here calls FixDependencies: adding the screen below is
  // what sets off the wiring.
  system->AddComponent<MonoDI>();
  GameObject::Create("Progression", system->transform())->AddComponent<BenchProgression>();
  GameObject::Create("Analytics", system->transform())->AddComponent<BenchAnalytics>();
  GameObject::Create("Wait", system->transform())->AddComponent<BenchWait>();
  int n = 0;
  for (auto _ : state) {
    GameObject* g = GameObject::Create("Screen");
    benchmark::DoNotOptimize(g->AddComponent<BenchScreen>());
    // Screens pile up to 1024 and are then cleared with the clock stopped. After 3000 iterations
    // two clearings have run and 952 screens remain.
    if (++n == 1024) {
      state.PauseTiming();
      for (auto* s : engine::FindObjectsOfType<BenchScreen>()) engine::Destroy(s->gameObject());
      // Destroy takes effect at the end of a frame, so the clearing needs this step to finish
      // inside the pause.
      rt.Step();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CreateAndWireSixFieldBehaviour);
