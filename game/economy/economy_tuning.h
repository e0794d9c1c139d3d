#pragma once
// EconomyTuning (data/economy.json): how fast conquest bars fill and drain,
// how paid bundles pile up, and how pick-ups move, shared by every building
// and pick-up that names the file. A component that names none plays by the
// defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class EconomyTuning : public engine::DataAsset {
 public:
  // [SECTION] conquest
  float conquestFillRate = 1.5f;    ///< [1/s] [>=0] fill of the sole side in the zone
  float conquestDrainRate = 1;      ///< [1/s] [>=0] drain of another side's claim
  float conquestDecayRate = 0.25f;  ///< [1/s] [>=0] decay of an empty, unconquered zone
  float recolourSeconds = 0.35f;    ///< [s] [>=0] a drained building back to its own colour
  int zoneSampleInterval = 5;       ///< [frames] [>=1] between two zone samples
  int recolourInterval = 10;        ///< [frames] [>=1] between two owner-material writes
  float bundleStep = 1.0f / 15.0f;  ///< [m] [>=0] pile height per paid bundle
  float pileRecountLimit = 2;       ///< [m] up to this height the pile is counted afresh
  float bundleJumpHeight = 1;       ///< [m] [>=0] a paid bundle's hop onto the pile
  float bundleJumpSeconds = 1;      ///< [s] [>=0]

  // [SECTION] pick-ups
  float pickupLift = 1;          ///< [m] money and metal fly to this above the leader's feet
  float moneyFlight = 0.15f;     ///< [s] [>=0] a bundle's flight to the leader
  float moneySpinDegrees = 180;  ///< [deg] a lying bundle's turn per spin
  float moneySpinSeconds = 3;    ///< [s] [>0] one spin
  float metalHop = 1.25f;        ///< [m] a dropped gun's hop above where it fell
  float metalHopPower = 2;       ///< [m] [>=0] height of the hop's arc
  float metalHopSeconds = 1;     ///< [s] [>=0]
  float metalBob = 0.5f;         ///< [m] [>=0] a lying gun bobs this far down and back
  float metalBobSeconds = 1.5f;  ///< [s] [>0] one way of the bob
  float metalSpinSeconds = 5;    ///< [s] [>0] one full turn of a lying gun
  float metalReach = 1;          ///< [m] [>=0] leaders this close when it lands take it
  float metalFlight = 0.15f;     ///< [s] [>=0] a gun's flight to the leader
  float exchangeLift = 0.75f;    ///< [m] a collected pile flies to this above the leader
  float exchangeFlight = 0.25f;  ///< [s] [>=0] its flight
  float exchangeWait = 0.26f;    ///< [s] [>=0] before the flown pile is removed
  float gunPickUpVolume = 0.5f;  ///< [0..1] the gun pick-up sound

  // The file's figures, or the defaults when a component names no file.
  static const EconomyTuning& Of(const std::shared_ptr<EconomyTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
