/*
 * Sells soldier levels one after another, with the barracks' UnitLvl as the only record of
 * progress. Start lists the children of the looks' parent in order, so a child's index is the
 * level it stands for. Purchased raises the level, swaps the look and restarts the price, and
 * HasMoreToSell compares the new level with maxUnitLvl.
 */
#include "game/base/unit_lvl_upgrader.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/army/barracks.h"

TURF_REGISTER_COMPONENT(UnitLvlUpgrader, "UnitLvlUpgrader", PurchaseZone) {
  t.Field("upgradedBuildingsParent", &UnitLvlUpgrader::upgradedBuildingsParent)
      .Field("_unitsPurchaseController", &UnitLvlUpgrader::_unitsPurchaseController)
      .Field("maxUnitLvl", &UnitLvlUpgrader::maxUnitLvl)
      .Field("isLockedUpgrading", &UnitLvlUpgrader::isLockedUpgrading)
      .Field("rewardButton", &UnitLvlUpgrader::rewardButton);
}

void UnitLvlUpgrader::Start() {
  PurchaseZone::Start();
  upgradedBuildings.clear();
  if (engine::GameObject* parent = upgradedBuildingsParent.get())
    for (engine::Transform* child : parent->transform()->children())
      upgradedBuildings.emplace_back(child->gameObject());
}

// Without a barracks there is no level to raise, so nothing is for sale.
bool UnitLvlUpgrader::HasMoreToSell() const {
  const UnitsPurchaseController* barracks = _unitsPurchaseController.get();
  return barracks && barracks->UnitLvl() < maxUnitLvl;
}

void UnitLvlUpgrader::Purchased() {
  UnitsPurchaseController* barracks = _unitsPurchaseController.get();
  if (!barracks) return;
  if (engine::AudioSource* sound = audio.get()) sound->Play();
  SuccessPulse();
  const int k = barracks->UnitLvl();
  barracks->SetUnitLvl(k + 1);
  // A reward may have raised the level past the looks the building has.
  const int looks = static_cast<int>(upgradedBuildings.size());
  auto look = [&](int i) -> engine::GameObject* {
    return i >= 0 && i < looks ? upgradedBuildings[static_cast<size_t>(i)].get() : nullptr;
  };
  if (engine::GameObject* old = look(k)) old->SetActive(false);
  // The index stops at the last look. With 3 looks and k = 2, look 2 goes off above and min(3, 2)
  // switches it on again; with no looks the index is -1 and nothing happens.
  if (engine::GameObject* next = look(std::min(k + 1, looks - 1))) next->SetActive(true);
  RestartPrice();
  if (barracks->UnitLvl() >= maxUnitLvl) {
    if (engine::GameObject* reward = rewardButton.get()) reward->SetActive(true);
    gameObject()->SetActive(false);
  }
}
