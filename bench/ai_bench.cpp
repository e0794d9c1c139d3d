// Two rival leaders playing against each other: the first district with a
// second rival base (side 2) in the west, each side with `range(0)` soldiers.
// The two rival leaders are walked to the middle of the district with their
// armies and then let go: their AI dodges, fights, chooses plans and sends
// its soldiers as in play, while the player's side stays at home. Health is
// topped up so that the battle lasts the measured 10 s.
//
// Counters: "fighting" (fighters with a target at the end), "rival_fighting"
// (share of measured frames in which both rival leaders had a target) and
// the states the two leaders ended in.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/district_armies.h"
#include "engine/core/runtime.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/ai_char_movement.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"

namespace {

using namespace district_bench;

constexpr int kTopUp = 1 << 28;  // health no battle of 10 s gets through

std::vector<AICharMovement*> RivalLeaders(engine::Scene& scene) {
  return scene.FindObjectsOfType<AICharMovement>();
}

void TopUp(engine::Scene& scene) {
  for (Health* h : scene.FindObjectsOfType<Health>()) h->SetHealthPoints(kTopUp);
}

bool BothFight(const std::vector<AICharMovement*>& leaders) {
  for (AICharMovement* ai : leaders) {
    const CombatSystem* c = ai->GetComponent<CombatSystem>();
    if (!c || !c->Enemy()) return false;
  }
  return !leaders.empty();
}

void BM_RivalAIsFighting(benchmark::State& state) {
  LevelWorld world;
  {
    engine::LogCapture quiet;
    world.extra = [&world](engine::Scene& scene, int index) {
      if (index == level_test::kLevel1Index) AddRivalBases(scene, world.db(), 1);
    };
    if (!StartArmies(world, static_cast<int>(state.range(0)), 3, state)) return;
  }
  // The leaders' plans go to the log as in play; no capture holds them here.
  const engine::LogLevel shown = engine::GetLogLevel();
  engine::SetLogLevel(engine::LogLevel::Error);
  engine::Scene& scene = *world.rt().activeScene();
  const std::vector<AICharMovement*> leaders = RivalLeaders(scene);
  if (leaders.size() != 2) {
    state.SkipWithError("the district should have two rival leaders");
    engine::SetLogLevel(shown);
    return;
  }
  // Both armies to the middle of the district, 8 m apart, for 8 s.
  const Vec3 posts[] = {{0, 0, 4}, {-4, 0, -4}};
  for (int f = 0; f < 60 * 8; ++f) {
    for (size_t i = 0; i < leaders.size(); ++i) leaders[i]->transform()->SetPosition(posts[i]);
    if (f % 30 == 0) TopUp(scene);
    world.rt().Step();
  }
  state.counters["soldiers"] = Soldiers(scene);
  int bothFighting = 0;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) TopUp(scene);
    world.rt().Step();
    bothFighting += BothFight(leaders);
  }
  state.counters["fighting"] = Fighting(scene);
  state.counters["rival_fighting"] =
      static_cast<double>(bothFighting) / static_cast<double>(std::max(1, frame));
  std::string states;
  for (AICharMovement* ai : leaders)
    states += std::string(states.empty() ? "" : ",") + AICharMovement::StateName(ai->CurrentState());
  state.SetLabel(states);
  engine::SetLogLevel(shown);
  if (UIManager::currentState != GameState::Game) state.SkipWithError("the level ended early");
}
BENCHMARK(BM_RivalAIsFighting)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
