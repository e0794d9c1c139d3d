/*
 * Binds the tuning values to the field names a data asset uses, with bounds for the numeric ones;
 * the two banknote vectors carry none. Each range covers one field by itself, so keeping
 * spendPitchMin at or below spendPitchMax is up to the data. Components read the result through
 * ArmyTuning::Of.
 */
#include "game/army/army_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(ArmyTuning, "ArmyTuning", engine::DataAsset) {
  using A = ArmyTuning;
  t.Field("lastBarracksFormationId", &A::lastBarracksFormationId, {0, 1000000})
      .Field("triesBeforeWidening", &A::triesBeforeWidening, {0, 100000})  ///< [tries] [0..1e5]
      .Field("widenStep", &A::widenStep, {0, 100})
      .Field("slotClearance", &A::slotClearance, {0, 100})
      .Field("maxTriesPerSlot", &A::maxTriesPerSlot, {1, 100000})  ///< [tries] [1..1e5]
      .Field("rankPaySeconds", &A::rankPaySeconds, {0, 60})
      .Field("banknoteInterval", &A::banknoteInterval, {0, 60})
      .Field("spendPitchMin", &A::spendPitchMin, {0.01, 10})
      .Field("spendPitchMax", &A::spendPitchMax, {0.01, 10})
      .Field("banknoteStart", &A::banknoteStart)
      .Field("banknoteLocal", &A::banknoteLocal)
      .Field("banknoteYaw", &A::banknoteYaw, {-360, 360})
      .Field("banknoteFlight", &A::banknoteFlight, {0, 60})
      .Field("banknoteDelay", &A::banknoteDelay, {0, 60});
}
