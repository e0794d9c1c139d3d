/*
 * Sells weapon levels: Awake copies the starting limits from the table, and Purchased changes this
 * object's copies, leaving the shared table as it was.
 */
#include "game/reforge/reforge_weapon_upgrade_controller.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

TURF_REGISTER_COMPONENT(ReforgeWeaponUpgradeController, "ReforgeWeaponUpgradeController",
                        PurchaseZone) {
  t.Field("_reforgeCosts", &ReforgeWeaponUpgradeController::_reforgeCosts)
      .Field("rewardButton", &ReforgeWeaponUpgradeController::rewardButton);
}

void ReforgeWeaponUpgradeController::Awake() {
  PurchaseZone::Awake();
  weaponLvl = 1;
  isUppedLvl = false;
  if (const ReforgeCosts* table = _reforgeCosts.get()) {
    maxWeaponLvl = table->maxWeaponLvl;
    weaponsCapacity = table->weaponsCapacity;
    capacityPerUpgrade = table->capacityPerUpgrade;
  }
}

void ReforgeWeaponUpgradeController::Purchased() {
  if (engine::AudioSource* sound = audio.get()) sound->Play();
  SuccessPulse();
  ++weaponLvl;
  RestartPrice();
  weaponsCapacity += capacityPerUpgrade;
  // ReforgedWeaponsChanger::Update consumes this flag and lets the soldiers it has armed take a
  // gun again.
  isUppedLvl = true;
  if (weaponLvl == 3)
    if (engine::GameObject* reward = rewardButton.get()) reward->SetActive(true);
  // With maxWeaponLvl 3 the second purchase hides the zone; hiding comes last, after the new level
  // and capacity are set.
  if (weaponLvl >= maxWeaponLvl) gameObject()->SetActive(false);
}
