#pragma once
// The weapon workshop: its intake zone draws metal from the owner's leader one
// unit at a time and, whenever a gun's worth has gone in, makes a gun of the
// current weapon level jump onto the stack at the gun store. Soldiers of the
// owning side that walk into the store take one gun each.
//
// The stack is the store point's children (see gun_pile.h).
#include <memory>
#include <vector>

#include "engine/core/layer_mask.h"
#include "game/base/gun_pile.h"
#include "game/base/leader_payment_zone.h"
#include "game/reforge/reforge_costs.h"

namespace engine {
class Image;
}

class ReforgeWeaponUpgradeController;
class WeaponsUnitsHandler;

class ReforgeWeaponsController : public LeaderPaymentZone {
 public:
  static constexpr float kStepWait = 0.015f;  ///< [s] between two units of metal
  static constexpr float kRowStep = 0.25f;    ///< [m] height of one gun on the stack

  engine::Ref<engine::Image> fillUpgradeImage;  ///< the intake indicator, faded in while it works
  std::vector<engine::TemplateRef> gun;         ///< gun[k]: the gun of weapon level k + 1
  engine::Ref<engine::Transform> storeGunsPoint;  ///< the gun store
  engine::Ref<engine::Transform> gunsConveer;     ///< where a new gun appears
  int requiredMoneyForUpgrade = 0;  ///< metal still needed for the next gun (designer start)
  std::shared_ptr<ReforgeCosts> _reforgeCosts;  ///< metal per gun per level
  engine::Ref<ReforgeWeaponUpgradeController> _reforgeWeaponUpgradeController;

  float i = 0;       ///< [m] height of the next gun
  float x = 0;       ///< [m] its column along world z
  float height = 0;  ///< [m] the last height of the first column
  engine::RoutineHandle exchangeIenum;

  engine::Transform* StoreGunsPoint() const { return storeGunsPoint.get(); }
  int StoredGuns() const { return CountStoredGuns(storeGunsPoint.get()); }
  int WeaponLvl() const;
  int WeaponsCapacity() const;

  const char* TypeName() const override { return "ReforgeWeaponsController"; }

 protected:
  Rules ZoneRules() const override { return RidingTokens(); }
  int Purse() const override;
  // A workshop without a store or guns to make takes no metal.
  bool HasMoreToSell() const override { return storeGunsPoint && !gun.empty(); }
  bool MayStart() const override { return !StoreFull(); }
  bool ShowsBanknotes() const override { return HasMoreToSell() && !StoreFull(); }
  void BeginPayment() override;
  void EndPayment() override;

 private:
  bool StoreFull() const { return StoredGuns() >= WeaponsCapacity(); }
  engine::Routine WaitToExchangeMoney();
  void ProduceGun();
  bool warnedNoGun_ = false;
};

class ReforgedWeaponsChanger : public engine::Behaviour {
 public:
  engine::Ref<ReforgeWeaponUpgradeController> _reforgeWeaponUpgradeController;
  engine::LayerMask layerMask;  ///< the layers of the soldiers that may take guns
  std::vector<engine::Ref<WeaponsUnitsHandler>> weaponsUnitsHandlers;  ///< armed this level

  engine::LayerMask LayerMask() const { return layerMask; }
  void SetLayerMask(engine::LayerMask m) { layerMask = m; }

  void OnTriggerEnter(engine::Collider* other) override;
  const char* TypeName() const override { return "ReforgedWeaponsChanger"; }

 protected:
  void Update() override;
};
