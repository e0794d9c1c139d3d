#pragma once
// UnitLvlUpgrader: the soldier-level zone at a base. Every completed level
// raises the barracks' UnitLvl (soldiers spawned afterwards wear the next
// look) and swaps the building's look; a leader who stays with money buys
// level after level until the highest, where the zone closes.
#include <vector>

#include "game/base/purchase_zone.h"

class UnitsPurchaseController;

class UnitLvlUpgrader : public PurchaseZone {
 public:
  engine::Ref<engine::GameObject> upgradedBuildingsParent;  ///< its children: a look per level
  std::vector<engine::Ref<engine::GameObject>> upgradedBuildings;  ///< built on the first frame
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;   ///< whose UnitLvl rises
  int maxUnitLvl = 0;                             ///< [>=0] the level at which the zone closes
  engine::Ref<engine::GameObject> rewardButton;   ///< optional; shown at the last level

  float CurrentFillImage() const { return currentFillImage; }
  const char* TypeName() const override { return "UnitLvlUpgrader"; }

 protected:
  int PriceFromAsset(const HousesCostManager& p) const override { return p.costOfPub; }
  float PayTime() const override { return 1.5f; }
  bool HasMoreToSell() const override;
  void Purchased() override;
  void Awake() override { SetUpForSale(/*keepLock=*/true); }
  void Start() override;
};
