/*
 * Plugs the capacity purchase into the shared payment zone. It supplies the zone's pace and
 * banknote figures from the army tuning, and turns the start and end of payment into one event
 * with a true or false flag. The barracks' rank counter decides whether banknotes show and whether
 * the zone stays active; no money is counted here.
 */
#include "game/army/units_count_upgrade_system.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/army/barracks.h"

TURF_REGISTER_COMPONENT(UnitsCountUpgradeSystem, "UnitsCountUpgradeSystem", LeaderPaymentZone) {
  t.Field("fillUpgradeImage", &UnitsCountUpgradeSystem::fillUpgradeImage)
      .Field("_unitsPurchaseController", &UnitsCountUpgradeSystem::_unitsPurchaseController)
      .Field("tuning", &UnitsCountUpgradeSystem::tuning);
}

LeaderPaymentZone::Rules UnitsCountUpgradeSystem::ZoneRules() const {
  const ArmyTuning& tune = ArmyTuning::Of(tuning);
  Rules r;
  // The clock runs while the leader measures too, so the first banknote
  // flies as the purchase starts.
  r.clockAlwaysRuns = true;
  r.banknoteRidesLeader = true;
  r.banknoteOffset = tune.banknoteStart;
  r.banknoteLocal = tune.banknoteLocal;
  r.banknoteYaw = tune.banknoteYaw;
  r.banknoteFlight = tune.banknoteFlight;
  r.banknoteDelay = tune.banknoteDelay;
  r.banknoteInterval = tune.banknoteInterval;
  r.spendPitchMin = tune.spendPitchMin;
  r.spendPitchMax = tune.spendPitchMax;
  return r;
}

bool UnitsCountUpgradeSystem::SoldOut() const {
  const UnitsPurchaseController* barracks = _unitsPurchaseController.get();
  // With no barracks set the zone does not count as sold out, so LeaderStays keeps it active;
  // ShowsBanknotes tests the reference itself.
  if (!barracks) return false;
  // With four entries in the table, counter 3 still has a rank to sell and counter 4 has none.
  return barracks->UpgradeCountTime() >= static_cast<int>(barracks->AmountOfUnitsPerRank().size());
}

bool UnitsCountUpgradeSystem::ShowsBanknotes() const {
  return _unitsPurchaseController && !SoldOut();
}

void UnitsCountUpgradeSystem::LeaderStays() {
  // The capacity is at its maximum: the zone has nothing more to sell.
  if (SoldOut()) gameObject()->SetActive(false);
}

// An unset fill image reaches the listeners as null.
void UnitsCountUpgradeSystem::BeginPayment() { UpgradeSystem.Invoke(true, fillUpgradeImage.get()); }

void UnitsCountUpgradeSystem::EndPayment() { UpgradeSystem.Invoke(false, fillUpgradeImage.get()); }
