/*
 * Writes one set of designer figures into the rival leaders and base locks of the scene, in a
 * single pass on Awake. Awake gathers leaders and locks, SetLeader looks up one leader's parts,
 * records them and writes the figures, and SetWeapon turns the weapon level into an index into the
 * chooser's looks. SetLeader appends to four lists at once, so it has to run once per leader,
 * after Awake has emptied the lists.
 */
#include "game/ai/bot_stats_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/log.h"
#include "game/ai/ai_char_movement.h"
#include "game/base/progression_unlock_controller.h"
#include "game/combat/enemy_health.h"
#include "game/combat/weapons.h"
#include "game/economy/money_manager.h"
#include "game/npc/scene_fault.h"

TURF_REGISTER_COMPONENT(BotStatsController, "BotStatsController", engine::Behaviour) {
  using B = BotStatsController;
  t.Field("lvlOfWeapon", &B::lvlOfWeapon, {1, 100})                ///< [level] [1..100]
      .Field("health", &B::health, {1, 1000000})                   ///< [hp] [1..1e6]
      .Field("runSpeed", &B::runSpeed, {0.1, 100})                 ///< [m/s] [0.1..100]
      .Field("startMoneyValue", &B::startMoneyValue, {0, 1000000000})  ///< [money]
      .Field("startMetalValue", &B::startMetalValue, {0, 1000000000})  ///< [metal]
      .Field("isUnlockedRocket", &B::isUnlockedRocket)
      .Field("isUnlockedReforger", &B::isUnlockedReforger)
      .Field("isUnlockedPubUpgrade", &B::isUnlockedPubUpgrade)
      .Field("isUnlockedCarUpgrade", &B::isUnlockedCarUpgrade);
}

void BotStatsController::Awake() {
  const engine::Scene* scene = gameObject()->scene();
  if (!scene) return;
  // Emptied together, because a leader and his parts are matched by index; a list left filled from
  // before would shift the later matches.
  aICharMovements.clear();
  proggressionUnlockControllers.clear();
  enemyWeaponChoseControllers.clear();
  enemyHealths.clear();
  navMeshAgents.clear();
  moneyManagers.clear();
  for (AICharMovement* leader : scene->FindObjectsOfType<AICharMovement>(true))
    aICharMovements.emplace_back(leader);
  for (ProggressionUnlockController* lock :
       scene->FindObjectsOfType<ProggressionUnlockController>(true))
    proggressionUnlockControllers.emplace_back(lock);
  // This is a warning and not a stop: each controller still writes its figures, so with several of
  // them the last Awake to run decides.
  if (const size_t count = scene->FindObjectsOfType<BotStatsController>(true).size(); count > 1)
    engine::LogWarning(fmt::format(
        "AI: BotStatsController on \"{}\": the level has {} of them; the one created last sets "
        "the rivals",
        ScenePathOf(gameObject()), count));

  for (const auto& ref : aICharMovements)
    if (AICharMovement* leader = ref.get()) SetLeader(*leader);
  for (const auto& ref : proggressionUnlockControllers) {
    ProggressionUnlockController* lock = ref.get();
    if (!lock) continue;
    lock->SetIsUnlockedRocket(isUnlockedRocket);
    lock->SetIsUnlockedCarUpgrade(isUnlockedCarUpgrade);
    lock->SetIsUnlockedPubUpgrade(isUnlockedPubUpgrade);
    lock->SetIsUnlockedReforger(isUnlockedReforger);
  }
}

void BotStatsController::SetLeader(AICharMovement& leader) {
  engine::GameObject* body = leader.gameObject();
  auto* chooser = body->GetComponentInChildren<EnemyWeaponChoseController>(true);
  auto* life = body->GetComponent<EnemyHealth>();
  auto* agent = body->GetComponent<engine::NavMeshAgent>();
  auto* wallet = body->GetComponent<MoneyManager>();
  // A part that was not found is recorded as an empty reference. Skipping it would break the
  // shared index: if leader 0 has no wallet, moneyManagers[1] must still belong to leader 1.
  enemyWeaponChoseControllers.emplace_back(chooser);
  enemyHealths.emplace_back(life);
  navMeshAgents.emplace_back(agent);
  moneyManagers.emplace_back(wallet);

  std::string missing;
  // Joins the names with commas, so a leader without health and agent gives "EnemyHealth (health),
  // NavMeshAgent (runSpeed)" in a single warning.
  auto note = [&missing](const char* part) {
    missing += missing.empty() ? part : std::string(", ") + part;
  };
  if (chooser)
    SetWeapon(*chooser, leader);
  else if (lvlOfWeapon > 1)  // look 0 is what a leader without a chooser wears anyway
    note("EnemyWeaponChoseController (lvlOfWeapon)");
  if (life)
    life->SetHealthPoints(health);
  else
    note("EnemyHealth (health)");
  if (agent)
    agent->SetSpeed(runSpeed);
  else
    note("NavMeshAgent (runSpeed)");
  if (wallet) {
    wallet->SetCountOfMoney(startMoneyValue);
    wallet->SetCountOfMetal(startMetalValue);
  } else {
    note("MoneyManager (startMoneyValue, startMetalValue)");
  }
  if (!missing.empty())
    engine::LogWarning(fmt::format("AI: BotStatsController on \"{}\": rival leader \"{}\" has no {}; "
                                   "those figures are not his",
                                   ScenePathOf(gameObject()), ScenePathOf(body), missing));
}

void BotStatsController::SetWeapon(EnemyWeaponChoseController& chooser, AICharMovement& leader) {
  const int looks = static_cast<int>(chooser.weapons.size());
  // Levels count from 1, looks from 0. With 3 looks, level 3 gives index 2 and is set as asked;
  // level 5 gives index 4, is reported, and index 2 is set instead.
  const int wanted = lvlOfWeapon - 1;
  if (looks > 0 && wanted >= looks) {
    // The strongest look there is, rather than none at all (the chooser shows
    // nothing for a number past its list).
    engine::LogError(SceneFault(
        *this, "lvlOfWeapon",
        fmt::format("{} asks for weapon look {}, but rival leader \"{}\" has {} looks; he wears "
                    "the last one",
                    lvlOfWeapon, wanted, ScenePathOf(leader.gameObject()), looks)));
    chooser.SetNumberOfWeapon(looks - 1);
    return;
  }
  // Reached for an index within the list, and also for a chooser with no looks, whose index is
  // passed on as it is. The lower bound turns a level of 0 or less, which would give a negative
  // index, into look 0.
  chooser.SetNumberOfWeapon(std::max(wanted, 0));
}
