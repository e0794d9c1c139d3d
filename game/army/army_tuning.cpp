#include "game/army/army_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(ArmyTuning, "ArmyTuning", engine::DataAsset) {
  using A = ArmyTuning;
  t.Field("lastBarracksFormationId", &A::lastBarracksFormationId)
      .Field("triesBeforeWidening", &A::triesBeforeWidening, {0, 100000})  ///< [tries] [0..1e5]
      .Field("widenStep", &A::widenStep)
      .Field("slotClearance", &A::slotClearance)
      .Field("maxTriesPerSlot", &A::maxTriesPerSlot, {1, 100000})  ///< [tries] [1..1e5]
      .Field("rankPaySeconds", &A::rankPaySeconds)
      .Field("banknoteInterval", &A::banknoteInterval)
      .Field("spendPitchMin", &A::spendPitchMin)
      .Field("spendPitchMax", &A::spendPitchMax)
      .Field("banknoteStart", &A::banknoteStart)
      .Field("banknoteLocal", &A::banknoteLocal)
      .Field("banknoteYaw", &A::banknoteYaw)
      .Field("banknoteFlight", &A::banknoteFlight)
      .Field("banknoteDelay", &A::banknoteDelay);
}

const ArmyTuning& ArmyTuning::Of(const std::shared_ptr<ArmyTuning>& asset) {
  static const ArmyTuning defaults;
  return asset ? *asset : defaults;
}
