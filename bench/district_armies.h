#pragma once
// The first district with armies out, for the level and battle benchmarks:
// rival bases for sides 2 and 3 (the stress district) and soldiers raised and
// joined to each side's leader as the joining zone does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "game/army/barracks.h"
#include "game/army/busy_point_checker.h"
#include "game/base/car_spawner.h"
#include "game/base/purchase_zone.h"
#include "game/combat/combat_system.h"
#include "game/combat/team_defining.h"
#include "game/economy/money_manager.h"
#include "game/economy/side_summary.h"
#include "tests/game/level/level_world.h"

namespace district_bench {

using engine::Vec3;
using level_test::LevelWorld;

inline constexpr const char* kRivalBase = "templates/game/rival_base.json";
inline constexpr int kMeasuredFrames = 600;  // 10 s of game time per figure

// Where the stress district puts rival sides 2 and 3: the middle roads' west
// and east ends, facing the centre.
struct ExtraBase {
  int team;
  Vec3 position;
  float yaw;
};
inline constexpr ExtraBase kExtraBases[] = {{2, {-50, 0, 0}, 90}, {3, {50, 0, 0}, -90}};

// Copies of the rival base for sides 2 and 3 (the first `count` of them),
// placed before the bake so that their buildings are obstacles on the
// navigation mesh.
inline void AddRivalBases(engine::Scene& scene, engine::AssetDatabase& db, int count = 2) {
  engine::LoadContext ctx(kRivalBase, &db);
  auto tmpl = db.LoadTemplate(kRivalBase, ctx);
  engine::GameObject* proto = tmpl ? tmpl->root() : nullptr;
  auto* team = proto ? proto->GetComponent<TeamDefining>() : nullptr;
  if (!team) {
    engine::LogError("BENCH: " + std::string(kRivalBase) + " has no TeamDefining at its root");
    return;
  }
  engine::GameObject* parent = engine::GameObject::CreateIn(&scene, "StressBases");
  const int shipped = team->teamID;
  for (const ExtraBase& b : kExtraBases) {
    if (count-- <= 0) break;
    team->teamID = b.team;  // the copy takes its side from its own field when it wakes
    engine::Instantiate(proto, b.position, engine::math::Euler(0, b.yaw, 0), parent->transform());
  }
  team->teamID = shipped;
}

// Gives the side `n` soldiers out with its leader: copies of its soldier
// template at the barracks, joined to him as the joining zone does, with
// extra formation slots where the leader has too few.
inline bool RaiseArmy(UnitsPurchaseController& barracks, int n) {
  MoneyManager* wallet = barracks._moneyManager.get();
  engine::GameObject* leader = wallet ? wallet->gameObject() : nullptr;
  auto* body = leader ? leader->GetComponent<engine::Collider>() : nullptr;
  const int id = barracks.ID();
  if (!body || id < 0 || static_cast<size_t>(id) >= barracks.units.size()) return false;
  engine::Transform* slots = leader->transform();
  if (!barracks.BusyPointCheckers().empty() && barracks.BusyPointCheckers()[0])
    slots = barracks.BusyPointCheckers()[0]->transform()->parent();
  for (int k = static_cast<int>(barracks.BusyPointCheckers().size()); k < n; ++k) {
    auto* slot = engine::GameObject::Create("Slot", slots);
    const float angle = glm::radians(360.0f * static_cast<float>(k) / static_cast<float>(n));
    slot->transform()->SetLocalPosition({4.5f * std::cos(angle), 0, 4.5f * std::sin(angle)});
    barracks.BusyPointCheckers().emplace_back(slot->AddComponent<BusyPointChecker>());
  }
  const engine::GameObject* spawn = barracks.spawnPoint.get();
  const Vec3 at = spawn ? spawn->transform()->position() : leader->transform()->position();
  engine::Transform* home = barracks.armyOnBase ? barracks.armyOnBase->transform() : nullptr;
  for (int k = 0; k < n; ++k) {
    const Vec3 offset(static_cast<float>(k % 6) - 2.5f, 0, static_cast<float>(k / 6) * 0.8f);
    engine::GameObject* s = engine::Instantiate(barracks.units[static_cast<size_t>(id)],
                                                at + offset, engine::math::Identity(), home);
    if (!s) return false;
    barracks.army.emplace_back(s);
    ++barracks.currentNumberOfUnits;
  }
  barracks.JoinUnitToArmy(body);
  return true;
}

// Every building of every base as if bought: shown, its zone hidden, the
// garage's car spawner on (it makes the car). The number of buildings.
inline int BuyEveryBuilding(engine::Scene& scene) {
  int n = 0;
  for (BuildingUnlockZone* z : scene.FindObjectsOfType<BuildingUnlockZone>(true)) {
    engine::GameObject* building = z->building.get();
    if (!building) continue;
    building->SetActive(true);
    z->gameObject()->SetActive(false);
    if (auto* spawner = building->GetComponent<CarSpawner>()) spawner->SetEnabled(true);
    ++n;
  }
  return n;
}

// Fighters with a target.
inline int Fighting(engine::Scene& scene) {
  int n = 0;
  for (CombatSystem* c : scene.FindObjectsOfType<CombatSystem>()) n += c->Enemy() != nullptr;
  return n;
}

inline int Soldiers(engine::Scene& scene) {
  int n = 0;
  for (const auto& side : DescribeSides(scene)) n += side["soldiers"].get<int>();
  return n;
}

// The level on play, with `perSide` soldiers out with each side's leader.
inline bool StartArmies(LevelWorld& world, int perSide, int expectedSides, benchmark::State& state) {
  if (!world.Load()) {
    state.SkipWithError("the level scene did not load");
    return false;
  }
  world.rt().StepFrames(5);
  if (!world.Press("PlayButton")) {
    state.SkipWithError("no play button on the level's menu");
    return false;
  }
  world.rt().StepFrames(5);
  auto all = world.rt().activeScene()->FindObjectsOfType<UnitsPurchaseController>();
  // One barracks per side, numbered 0.. in turn (the copies took their own sides).
  std::set<int> ids;
  for (UnitsPurchaseController* b : all) ids.insert(b->ID());
  if (static_cast<int>(all.size()) != expectedSides ||
      static_cast<int>(ids.size()) != expectedSides || *ids.rbegin() != expectedSides - 1) {
    state.SkipWithError("unexpected sides in the district");
    return false;
  }
  for (UnitsPurchaseController* b : all)
    if (!RaiseArmy(*b, perSide)) {
      state.SkipWithError("a side's army could not be raised");
      return false;
    }
  world.rt().StepFrames(30);  // the armies form up
  return true;
}

}  // namespace district_bench
