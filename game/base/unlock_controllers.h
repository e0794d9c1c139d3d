#pragma once
// The purchase zones of a leader's base (the tower, the mortar, the car
// garage and the weapon workshop). Each sells its building once per level
// at its entry of the price asset; they differ in how fast they pay and in
// what the purchase does besides showing the building.
#include "game/base/purchase_zone.h"

class CarSpawner;

class TowerUnlockController : public BuildingUnlockZone {
 public:
  engine::GameObject* SniperTower() const { return building.get(); }
  int OpenedSniperTower() const { return opened; }
  float CurrentFillImageSniperTower() const { return currentFillImage; }
  const char* TypeName() const override { return "TowerUnlockController"; }

 protected:
  int PriceFromAsset(const HousesCostManager& p) const override { return p.costOfSniperPost; }
  float PayTime() const override { return 0.5f; }
};

class MinometUnlockControler : public BuildingUnlockZone {
 public:
  engine::GameObject* MinometObject() const { return building.get(); }
  int OpenedSniperTower() const { return opened; }
  float CurrentFillImageSniperTower() const { return currentFillImage; }
  const char* TypeName() const override { return "MinometUnlockControler"; }

 protected:
  int PriceFromAsset(const HousesCostManager& p) const override {
    return p.costOfRocketLauncherHouse;
  }
  float PayTime() const override { return 0.5f; }
};

// The garage: paid one step a frame from the first frame the leader is in
// the zone; the purchase switches the garage's car spawner on and pushes the
// leader off the zone. The zone starts afresh each time it is shown again
// (the spawner shows it when the car is lost).
class CarUnlockController : public BuildingUnlockZone {
 public:
  static constexpr float kPushDistance = 2.5f;  ///< [m] the leader is put off the zone
  engine::Ref<CarSpawner> carSpawner;           ///< taken from the garage at creation

  engine::GameObject* MinometObject() const { return building.get(); }
  int OpenedSniperTower() const { return opened; }
  float CurrentFillImageSniperTower() const { return currentFillImage; }
  const char* TypeName() const override { return "CarUnlockController"; }

 protected:
  Rules ZoneRules() const override {
    Rules r = DefaultRules();
    r.standStill = false;
    r.resetsOnEmpty = false;
    return r;
  }
  int PriceFromAsset(const HousesCostManager& p) const override { return p.costOfCarCarage; }
  float PayTime() const override { return 0; }
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void AfterPurchase() override;
};

// The workshop: 2 s for the whole price.
class WeaponReforgerUnlockController : public BuildingUnlockZone {
 public:
  engine::GameObject* ReforgerHouse() const { return building.get(); }
  int OpenedReforger() const { return opened; }
  float CurrentFillImageBuyHouse() const { return currentFillImage; }
  const char* TypeName() const override { return "WeaponReforgerUnlockController"; }

 protected:
  int PriceFromAsset(const HousesCostManager& p) const override { return p.reforgeHouseCost; }
  float PayTime() const override { return 2.0f; }
};
