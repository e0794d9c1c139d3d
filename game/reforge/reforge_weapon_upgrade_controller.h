#pragma once
// ReforgeWeaponUpgradeController: the workshop's upgrade zone and the owner
// of its weapon level and store capacity. Each completed purchase raises the
// level by one and the capacity by the table's step, and lets every soldier
// take a new gun; at the table's highest level the zone hides.
#include <memory>

#include "game/base/purchase_zone.h"
#include "game/reforge/reforge_costs.h"

class ReforgeWeaponUpgradeController : public PurchaseZone {
 public:
  std::shared_ptr<ReforgeCosts> _reforgeCosts;  ///< levels and capacities
  engine::Ref<engine::GameObject> rewardButton;  ///< optional; shown when level 3 is bought

  // Taken from the table at creation.
  int weaponLvl = 1;
  int maxWeaponLvl = 1;
  int weaponsCapacity = 15;
  int capacityPerUpgrade = 0;
  bool isUppedLvl = false;

  int WeaponLvl() const { return weaponLvl; }
  // Rewards raise the level directly, without the store's fresh round.
  void SetWeaponLvl(int v) { weaponLvl = v; }
  int WeaponsCapacity() const { return weaponsCapacity; }
  bool IsUppedLvl() const { return isUppedLvl; }
  void SetIsUppedLvl(bool v) { isUppedLvl = v; }
  int OpenedReforgeUpgrade() const { return opened; }
  float CurrentFillImageBuyHouse() const { return currentFillImage; }

  const char* TypeName() const override { return "ReforgeWeaponUpgradeController"; }

 protected:
  int PriceFromAsset(const HousesCostManager& p) const override {
    return p.reforgeHouseUpgradeCost;
  }
  float PayTime() const override { return 1.5f; }
  bool HasMoreToSell() const override { return weaponLvl < maxWeaponLvl; }
  void Purchased() override;
  void Awake() override;
};
