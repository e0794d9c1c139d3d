#pragma once
// UnitsCountUpgradeSystem: the barracks' purchase zone for capacity ranks, a
// zone of the shared purchase-zone core: only the side's own leader counts,
// the player's leader must first stand still for a frame (walking through
// takes nothing), a rival leader pays at once, and leaving, an empty wallet
// or the leader's death stops the purchase. What is paid is the barracks'
// own routine: the zone raises UpgradeSystem to start and stop it. Its
// banknotes ride the leader's back (figures from data/army.json), and the
// zone switches itself off once the last rank is sold.
#include <memory>

#include "engine/core/event.h"
#include "game/army/army_tuning.h"
#include "game/base/leader_payment_zone.h"

namespace engine {
class Image;
}  // namespace engine

class UnitsPurchaseController;

class UnitsCountUpgradeSystem : public LeaderPaymentZone {
 public:
  engine::Ref<engine::Image> fillUpgradeImage;  ///< progress of the current rank (0..1)
  // Raised to start (true) or stop (false) the purchase; the barracks listens.
  engine::Event<bool, engine::Image*> UpgradeSystem;
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;  ///< the barracks
  std::shared_ptr<ArmyTuning> tuning;  ///< data/army.json (banknotes); none: the defaults

  const char* TypeName() const override { return "UnitsCountUpgradeSystem"; }

 protected:
  Rules ZoneRules() const override;
  bool ShowsBanknotes() const override;
  void BeginPayment() override;
  void EndPayment() override;
  void LeaderStays() override;

 private:
  // The barracks has no rank left to sell.
  bool SoldOut() const;
};
