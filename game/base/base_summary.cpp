/*
 * Gathers one side's state from the live scene into an ordered JSON object, whose keys keep the
 * order of insertion. Purchase zones are matched to the side through their wallet, while car
 * spawners, barracks and sniper posts are matched by their own id. The scene is searched afresh on
 * each call and nothing is cached.
 */
#include "game/base/base_summary.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/army/barracks.h"
#include "game/base/car_spawner.h"
#include "game/base/defence.h"
#include "game/base/unlock_controllers.h"
#include "game/combat/health.h"
#include "game/combat/weapons.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"

namespace {

// A zone with no wallet gives -1, so it matches no side numbered from 0.
int SideOf(const LeaderPaymentZone& zone) {
  const MoneyManager* wallet = zone._moneyManager.get();
  return wallet ? wallet->ID() : -1;
}

template <typename Zone>
bool Bought(engine::Scene& scene, int side) {
  for (Zone* z : scene.FindObjectsOfType<Zone>(true))
    if (SideOf(*z) == side && z->Opened() != 0) return true;
  return false;
}

}  // namespace

bool CarriesForgedGun(engine::GameObject* soldier) {
  const auto* holder = soldier ? soldier->GetComponentInChildren<WeaponsUnitsHandler>(true) : nullptr;
  if (!holder) return false;
  const auto& guns = holder->Weapons();
  // Starts at 1 to skip the soldier's own gun; a list of one gun or none gives false. Empty
  // entries are passed over.
  for (size_t k = 1; k < guns.size(); ++k)
    if (const engine::GameObject* g = guns[k].get(); g && g->activeSelf()) return true;
  return false;
}

nlohmann::ordered_json DescribeBase(engine::Scene& scene, int side) {
  nlohmann::ordered_json base;
  base["tower"] = Bought<TowerUnlockController>(scene, side);
  base["mortar"] = Bought<MinometUnlockControler>(scene, side);
  base["garage"] = Bought<CarUnlockController>(scene, side);
  base["workshop"] = Bought<WeaponReforgerUnlockController>(scene, side);

  bool carAlive = false;
  for (CarSpawner* s : scene.FindObjectsOfType<CarSpawner>(true)) {
    if (s->ID() != side) continue;
    if (engine::GameObject* car = s->newCar.get()) {
      const Health* h = car->GetComponent<Health>();
      // One living car is enough, and a car without a Health component counts as alive.
      carAlive = carAlive || !h || !h->IsKilled();
    }
  }
  base["car_alive"] = carAlive;

  int weaponLvl = 0;
  // If several zones match, the last one found sets the level; if none does, it stays 0.
  for (ReforgeWeaponUpgradeController* u : scene.FindObjectsOfType<ReforgeWeaponUpgradeController>(true))
    if (SideOf(*u) == side) weaponLvl = u->WeaponLvl();
  base["weapon_lvl"] = weaponLvl;

  int unitLvl = 0, armed = 0;
  for (UnitsPurchaseController* b : scene.FindObjectsOfType<UnitsPurchaseController>(true)) {
    if (b->ID() != side) continue;
    unitLvl = b->UnitLvl();
    // Soldiers at the base and those with the leader are counted together, so joining or returning
    // does not change the total. References to soldiers already gone are skipped.
    for (const auto* list : {&b->army, &b->armyInComand})
      for (const auto& s : *list)
        if (engine::GameObject* soldier = s.get(); soldier && CarriesForgedGun(soldier)) ++armed;
  }
  base["unit_lvl"] = unitLvl;
  base["armed_soldiers"] = armed;

  int posts = 0;
  for (ConquerSniperPostController* p : scene.FindObjectsOfType<ConquerSniperPostController>(true))
    if (p->IsConquered() && p->ID() == side) ++posts;
  base["posts_owned"] = posts;
  return base;
}
