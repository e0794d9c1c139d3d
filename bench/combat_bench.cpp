// Combat at army scale: the target choice of a shooter among the enemies of
// its sight scan (line-of-fire rays included), and a battle of two armies
// whose shooters scan, choose and fire every frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/enemy_health.h"
#include "game/combat/player_health.h"
#include "game/combat/shoot_combat.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// One side's soldiers spread over a square, each with a body collider, health and a gun.
std::vector<ShootCombat*> MakeArmy(int count, float x0, const char* layer, const char* enemyLayer,
                                   bool rival, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(0, 20);
  std::vector<ShootCombat*> guns;
  GameObject* squad = GameObject::Create("Squad");
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Soldier", squad->transform());
    g->transform()->SetPosition(Vec3(x0 + pos(rng), 0, pos(rng)));
    g->SetLayer(engine::LayerMask::NameToLayer(layer));
    g->AddComponent<engine::CapsuleCollider>();
    Health* h = rival ? static_cast<Health*>(g->AddComponent<EnemyHealth>())
                      : g->AddComponent<PlayerHealth>();
    h->healthPoints = 1 << 30;  // nobody falls: the load stays steady
    auto* gun = g->AddComponent<ShootCombat>();
    gun->sightRange = 15;
    gun->whatIsEnemy = engine::LayerMask::GetMask({enemyLayer});
    gun->whatIsObstacle = engine::LayerMask::GetMask({"Building"});
    guns.push_back(gun);
  }
  return guns;
}

void AddHouses(int count, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-10, 50);
  for (int i = 0; i < count; ++i) {
    GameObject* h = GameObject::Create("House");
    h->transform()->SetPosition(Vec3(pos(rng), 1, pos(rng)));
    h->SetLayer(engine::LayerMask::NameToLayer("Building"));
    h->AddComponent<engine::BoxCollider>()->size = Vec3(3, 3, 3);
  }
}

void BM_GetClosestEnemy(benchmark::State& state) {
  engine::Runtime rt;
  std::mt19937 rng(7);
  const int enemies = static_cast<int>(state.range(0));
  auto shooter = MakeArmy(1, 5, "Player", "EnemyLayer", false, rng)[0];
  MakeArmy(enemies, 5, "EnemyLayer", "Player", true, rng);
  AddHouses(40, rng);
  rt.Step();
  auto near =
      engine::Physics::OverlapSphere(shooter->transform()->position(), 30, shooter->WhatIsEnemy());
  for (auto _ : state) benchmark::DoNotOptimize(shooter->GetClosestEnemy(near));
  state.counters["candidates"] = static_cast<double>(near.size());
}
BENCHMARK(BM_GetClosestEnemy)->Arg(10)->Arg(50)->Arg(200);

// Every shooter of two armies scans, chooses and fires each frame (the bots'
// cadence; the leader scans every third frame only).
void BM_BattleFrame(benchmark::State& state) {
  engine::Runtime rt;
  std::mt19937 rng(11);
  const int perSide = static_cast<int>(state.range(0));
  auto ours = MakeArmy(perSide, 0, "Player", "EnemyLayer", false, rng);
  auto theirs = MakeArmy(perSide, 10, "EnemyLayer", "Player", true, rng);
  AddHouses(40, rng);
  rt.Step();
  std::vector<ShootCombat*> all = ours;
  all.insert(all.end(), theirs.begin(), theirs.end());
  for (auto _ : state) {
    for (ShootCombat* gun : all) {
      auto near = engine::Physics::OverlapSphere(gun->transform()->position(), gun->SightRange(),
                                                 gun->WhatIsEnemy());
      gun->SetEnemy(gun->GetClosestEnemy(near));
      gun->Attack(gun->Enemy());
    }
    rt.Step();
  }
  state.counters["shooters"] = static_cast<double>(all.size());
}
BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
