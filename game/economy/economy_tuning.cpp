/*
 * Binds the economy figures to the keys of their data asset. Each key matches its member's name,
 * and the pair in braces gives the range for the value. A figure without an entry here would not
 * be read from the file and would keep its member's default.
 */
#include "game/economy/economy_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(EconomyTuning, "EconomyTuning", engine::DataAsset) {
  using E = EconomyTuning;
  // The lower bounds differ by kind: the endless spins and the bob start at 0.01 s, one-off hops
  // and flights may take 0 s, and the frame intervals start at 1. With the defaults a pile reaches
  // its recount limit at 30 bundles, as 30 times 1/15 m is 2 m.
  t.Field("conquestFillRate", &E::conquestFillRate, {0, 1000})
      .Field("conquestDrainRate", &E::conquestDrainRate, {0, 1000})
      .Field("conquestDecayRate", &E::conquestDecayRate, {0, 1000})
      .Field("recolourSeconds", &E::recolourSeconds, {0, 60})
      .Field("zoneSampleInterval", &E::zoneSampleInterval, {1, 3600})  ///< [frames] [1..3600]
      .Field("recolourInterval", &E::recolourInterval, {1, 3600})  ///< [frames] [1..3600]
      .Field("bundleStep", &E::bundleStep, {0, 10})
      .Field("pileRecountLimit", &E::pileRecountLimit, {0, 1000})  ///< [m] [0..1000]
      .Field("bundleJumpHeight", &E::bundleJumpHeight, {0, 100})
      .Field("bundleJumpSeconds", &E::bundleJumpSeconds, {0, 60})
      .Field("pickupLift", &E::pickupLift, {-100, 100})
      .Field("moneyFlight", &E::moneyFlight, {0, 60})
      .Field("moneySpinDegrees", &E::moneySpinDegrees, {-3600, 3600})
      .Field("moneySpinSeconds", &E::moneySpinSeconds, {0.01, 600})
      .Field("metalHop", &E::metalHop, {-100, 100})
      .Field("metalHopPower", &E::metalHopPower, {0, 100})
      .Field("metalHopSeconds", &E::metalHopSeconds, {0, 60})
      .Field("metalBob", &E::metalBob, {0, 100})
      .Field("metalBobSeconds", &E::metalBobSeconds, {0.01, 600})
      .Field("metalSpinSeconds", &E::metalSpinSeconds, {0.01, 600})
      .Field("metalReach", &E::metalReach, {0, 100})
      .Field("metalFlight", &E::metalFlight, {0, 60})
      .Field("exchangeLift", &E::exchangeLift, {-100, 100})
      .Field("exchangeFlight", &E::exchangeFlight, {0, 60})
      .Field("exchangeWait", &E::exchangeWait, {0, 60})
      .Field("gunPickUpVolume", &E::gunPickUpVolume, {0, 1});
}
