/*
 * Creates a bot leader's soldiers on his formation slots. Start finds the squad on the parent and
 * launches a wait for the formation and for play, after which the first set is made. Later sets
 * hang on a flag: Update raises it while the leader is dead, and OnEnable consumes it when his
 * object is switched on again. Both routes go through Spawn, which takes the number of soldiers
 * from the squad.
 */
#include "game/allies/bot_spawner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/allies/bot_command.h"
#include "game/allies/bot_follow_movement.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(BotSpawner, "BotSpawner", engine::Behaviour) {
  t.Field("units", &BotSpawner::units).Field("time", &BotSpawner::time, {0, 3600});
}

void BotSpawner::Start() {
  health.Reset(GetComponent<Health>());
  _armyFormation.Reset(GetComponent<ArmyFormation>());
  if (engine::Transform* parent = transform()->parent())
    _botCommandManager.Reset(parent->gameObject()->GetComponent<BotCommandSquad>());
  if (!_botCommandManager)
    engine::LogError(fmt::format(
        "ALLIES: bot leader \"{}\": no BotCommandManager or RewardBotCommandManager on its "
        "parent; no soldiers are made",
        gameObject()->name()));
  StartCoroutine(FirstSet());
}

engine::Routine BotSpawner::FirstSet() {
  co_await engine::WaitUntil{[this] {
    const ArmyFormation* formation = _armyFormation.get();
    // The slots must exist before soldiers are placed, or they would all appear on the leader's
    // own spot.
    return formation && formation->IsDone() && UIManager::currentState == GameState::Game;
  }};
  co_await engine::WaitSeconds{time};
  started_ = true;
  Spawn();
}

void BotSpawner::Update() {
  // The fall has to be noted while the object is still active, because OnEnable alone cannot tell
  // a comeback from the first activation.
  if (const Health* h = health.get(); h && h->IsKilled()) isAllowedToSpawn = true;
}

void BotSpawner::OnEnable() {
  if (!isAllowedToSpawn) return;
  // Lowered before spawning, so one fall brings one new set.
  isAllowedToSpawn = false;
  Spawn();
}

void BotSpawner::Spawn() {
  const BotCommandSquad* squad = _botCommandManager.get();
  if (!squad || units.empty()) {
    // An empty template list is an error only if the squad has soldiers to bring.
    if (squad && squad->CountOfBotArmy() > 0)
      engine::LogError(fmt::format("ALLIES: {}.BotSpawner.units is empty; no soldiers are made",
                                   gameObject()->name()));
    return;
  }
  ArmyFormation* formation = _armyFormation.get();
  engine::Transform* parent = transform()->parent();
  // Drops entries whose soldiers no longer exist; those still there stay listed beside the new
  // set.
  spawned_.erase(std::remove_if(spawned_.begin(), spawned_.end(), [](const auto& s) { return !s; }),
                 spawned_.end());
  size_t j = 0;
  for (int k = 0; k < squad->CountOfBotArmy(); ++k) {
    // Soldiers beyond the number of slots, or whose slot is gone, start at the leader's position.
    engine::Vec3 at = transform()->position();
    if (formation && static_cast<size_t>(k) < formation->BusyPointCheckers().size())
      if (const BusyPointChecker* slot = formation->BusyPointCheckers()[static_cast<size_t>(k)].get())
        at = slot->transform()->position();
    engine::GameObject* soldier = engine::Instantiate(units[j], at, engine::math::Identity(), parent);
    // Stops at the last template: with two templates and four soldiers the picks are 0, 1, 1, 1.
    j = std::min(j + 1, units.size() - 1);
    if (!soldier) continue;
    if (auto* follower = soldier->GetComponent<BotFollowMovement>())
      follower->SetLeaderUnit(transform());
    spawned_.emplace_back(soldier);
  }
}

// Counts survivors of earlier sets too, and takes a soldier without a Health part as standing.
int BotSpawner::SpawnedAlive() const {
  int n = 0;
  for (const auto& s : spawned_)
    if (const engine::GameObject* g = s.get())
      if (const Health* h = g->GetComponent<Health>(); !h || !h->IsKilled()) ++n;
  return n;
}
