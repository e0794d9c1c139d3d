#include "game/economy/economy_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(EconomyTuning, "EconomyTuning", engine::DataAsset) {
  using E = EconomyTuning;
  t.Field("conquestFillRate", &E::conquestFillRate)
      .Field("conquestDrainRate", &E::conquestDrainRate)
      .Field("conquestDecayRate", &E::conquestDecayRate)
      .Field("recolourSeconds", &E::recolourSeconds)
      .Field("zoneSampleInterval", &E::zoneSampleInterval, {1, 3600})  ///< [frames] [1..3600]
      .Field("recolourInterval", &E::recolourInterval, {1, 3600})  ///< [frames] [1..3600]
      .Field("bundleStep", &E::bundleStep)
      .Field("pileRecountLimit", &E::pileRecountLimit, {0, 1000})  ///< [count] [0..1000]
      .Field("bundleJumpHeight", &E::bundleJumpHeight)
      .Field("bundleJumpSeconds", &E::bundleJumpSeconds)
      .Field("pickupLift", &E::pickupLift)
      .Field("moneyFlight", &E::moneyFlight)
      .Field("moneySpinDegrees", &E::moneySpinDegrees)
      .Field("moneySpinSeconds", &E::moneySpinSeconds)
      .Field("metalHop", &E::metalHop)
      .Field("metalHopPower", &E::metalHopPower)
      .Field("metalHopSeconds", &E::metalHopSeconds)
      .Field("metalBob", &E::metalBob)
      .Field("metalBobSeconds", &E::metalBobSeconds)
      .Field("metalSpinSeconds", &E::metalSpinSeconds)
      .Field("metalReach", &E::metalReach)
      .Field("metalFlight", &E::metalFlight)
      .Field("exchangeLift", &E::exchangeLift)
      .Field("exchangeFlight", &E::exchangeFlight)
      .Field("exchangeWait", &E::exchangeWait)
      .Field("gunPickUpVolume", &E::gunPickUpVolume);
}

const EconomyTuning& EconomyTuning::Of(const std::shared_ptr<EconomyTuning>& asset) {
  static const EconomyTuning defaults;
  return asset ? *asset : defaults;
}
