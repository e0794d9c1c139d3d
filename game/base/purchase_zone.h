#pragma once
// PurchaseZone: a leader-paid zone with a price, a progress ring, a price
// label and buy and lock markers. Each step of payment waits
// PayTime() / costOfHouse seconds (at least one frame), lowers the price by
// `speedMoneyTaking` (by 1 when the wallet holds less), takes that much from
// the wallet and moves the ring; at a price of 0 the zone kind's Purchased()
// runs. Nothing is stored: every level starts at the full price.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/base/houses_cost_manager.h"
#include "game/base/leader_payment_zone.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PurchaseZone : public LeaderPaymentZone {
 public:
  // Designer fields.
  engine::Ref<engine::Image> fillUpgradeImage;  ///< the progress ring, 0..1
  engine::Ref<engine::Image> buyImage;          ///< shown while for sale
  engine::Ref<engine::Image> lockIcon;          ///< hidden at set-up
  engine::Ref<engine::Text> requiredMoneyText;  ///< the price still to pay
  engine::Ref<engine::AudioSource> audio;       ///< played when a purchase completes
  std::shared_ptr<HousesCostManager> _housesCostManager;  ///< the price asset
  int speedMoneyTaking = 1;                     ///< [money] [>=1] per step

  // State.
  int requiredMoneyForUpgrade = 0;  ///< price still to pay
  int costOfHouse = 0;              ///< the full price
  float currentFillImage = 0;       ///< the ring's fill as of the last frame
  int opened = 0;                   ///< 1 once bought
  bool isBoughtHouse = false;       ///< the purchase has completed
  engine::RoutineHandle paymentRoutine;

  int RequiredMoneyForUpgrade() const { return requiredMoneyForUpgrade; }
  void SetRequiredMoneyForUpgrade(int v) { requiredMoneyForUpgrade = v; }
  float FillAmount() const;

 protected:
  // The entry of the price asset this zone sells at; 0 without an asset.
  virtual int PriceFromAsset(const HousesCostManager& prices) const = 0;
  // [s] the nominal time to pay the whole price; 0 pays one step a frame.
  virtual float PayTime() const = 0;
  // The price is paid.
  virtual void Purchased() = 0;

  bool HasMoreToSell() const override { return !isBoughtHouse; }
  // A zone without a price takes nothing, so it shows nothing going in.
  bool ShowsBanknotes() const override { return costOfHouse > 0 && HasMoreToSell(); }
  void BeginPayment() override;
  void EndPayment() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Full price and price from the asset, ring empty, markers for sale, the
  // zone open unless `keepLock` (a designer-locked zone stays locked).
  void SetUpForSale(bool keepLock = false);
  void ShowPrice();
  void SetFill(float amount);
  // Back to the full price on an empty ring (levels sold one after another).
  void RestartPrice();

 private:
  engine::Routine Pay();
  void PayStep();
  bool warnedNoPrice_ = false;
};

// A purchase zone that shows a building once bought and hides itself.
class BuildingUnlockZone : public PurchaseZone {
 public:
  engine::Ref<engine::GameObject> building;  ///< the object bought; hidden until then

  int Opened() const { return opened; }
  float CurrentFill() const { return currentFillImage; }

 protected:
  void Awake() override;
  void Purchased() override;
  // What a zone kind adds to the purchase (after the building is shown).
  virtual void AfterPurchase() {}
  // The zone hides itself last, after everything that needs it active.
  void HideZone();
};
