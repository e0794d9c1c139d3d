// The army at scale: a barracks handing a whole army to its leader and taking
// it back, and a frame of soldiers following their leader with their sight
// scans against a rival squad.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/player_ai_movement.h"
#include "game/army/barracks.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/shoot_combat.h"
#include "game/player/character_movement.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Times the join and return calls plus the slot reset. The runtime is never stepped here, so no
// frame work enters the figure, and each iteration must leave the barracks ready for the next
// join.
void BM_JoinAndReturn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt;
  auto* squad = GameObject::Create("Squad");
  auto* leader = GameObject::Create("Leader", squad->transform());
  auto* collider = leader->AddComponent<engine::CharacterController>();
  auto* home = GameObject::Create("Home");
  auto* b = GameObject::Create("Barracks")->AddComponent<UnitsPurchaseController>();
  b->armyOnBase.Reset(home);
  // One slot is made per soldier, so with n at 100 the leader has 100 places for 100 soldiers.
  for (int i = 0; i < n; ++i) {
    auto* slot = GameObject::Create("Slot", leader->transform())->AddComponent<BusyPointChecker>();
    b->BusyPointCheckers().emplace_back(slot);
    auto* s = GameObject::Create("Soldier", home->transform());
    s->AddComponent<PlayerAIMovement>();
    b->army.emplace_back(s);
  }
  // The army list was filled by hand, so both counts are set by hand to match its n entries.
  b->currentNumberOfUnits = n;
  b->countOfUnits = n;
  for (auto _ : state) {
    b->JoinUnitToArmy(collider);
    b->ReturnArmyToBase(collider);
    // The slots free themselves on their own frame, as in play.
    for (auto& slot : b->BusyPointCheckers()) slot->SetIsBusy(false);
  }
  // An item is one soldier joined and returned, which makes the rates for 10, 100 and 500 soldiers
  // comparable.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JoinAndReturn)->Arg(10)->Arg(100)->Arg(500);

// Builds n soldiers around a leader, lets them settle, then times whole runtime steps. The game
// state and the leader's movement are static values that outlive the local runtime, so they are
// set here and put back at the end.
void BM_SoldiersFollowingFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt;
  UIManager::currentState = GameState::Game;
  // The fixed seed gives the same layout on each run, so timings can be compared.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> spread(-10, 10);
  auto* leader = GameObject::Create("Leader");
  leader->SetTag("PlayerLeader");
  for (int i = 0; i < n; ++i) {
    auto* g = GameObject::Create("Soldier");
    g->SetLayer(engine::LayerMask::NameToLayer("Player"));
    g->transform()->SetPosition({spread(rng), 0, spread(rng)});
    g->AddComponent<engine::CharacterController>();
    auto* gun = g->AddComponent<ShootCombat>();
    gun->sightRange = 8;
    gun->whatIsEnemy = engine::LayerMask::GetMask({"EnemyLayer"});
    auto* s = g->AddComponent<PlayerAIMovement>();
    auto* slot = GameObject::Create("Slot", leader->transform());
    // The slot starts where its soldier stands, so nobody begins with a distance to catch up.
    slot->transform()->SetPosition(g->transform()->position());
    s->SetLeaderUnit(leader->transform());
    s->SetUnitsPoint(slot->transform());
    s->SetCurrentState(AIState::BaseState);
  }
  // A rival squad far enough that the scans run but nobody fights.
  for (int i = 0; i < n / 4; ++i) {
    // Soldiers lie within 10 of the origin on x and rivals between 30 and 50, so the gap is at
    // least 20 against a sight range of 8. A quarter of n gives 25 rivals for 100 soldiers.
    auto* e = GameObject::Create("Rival");
    e->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
    e->transform()->SetPosition({40 + spread(rng), 0, spread(rng)});
    e->AddComponent<engine::CapsuleCollider>();
  }
  CharacterMovement::LeadersMovement = Vec3(0.5f, 0, 0.5f);
  // Three frames run before timing, which keeps first-frame work out of the measurement.
  rt.StepFrames(3);
  for (auto _ : state) rt.Step();
  state.SetItemsProcessed(state.iterations() * n);
  // Without this reset, a benchmark run later in the same process would start with the game state
  // and leader movement left here.
  UIManager::currentState = GameState::None;
  CharacterMovement::LeadersMovement = Vec3(0);
}
BENCHMARK(BM_SoldiersFollowingFrame)->Arg(100)->Arg(500);

}  // namespace
