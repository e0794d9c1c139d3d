#pragma once
// ArmyTuning (data/army.json): how formation rings are laid out and how a
// capacity purchase paces its payment and its banknotes, shared by every
// formation, barracks and capacity zone that names the file. A component that
// names none plays by the defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"
#include "engine/core/math.h"

class ArmyTuning : public engine::DataAsset {
 public:
  // [SECTION] formation rings
  int lastBarracksFormationId = 664;  ///< a larger formation id (bot commands) keeps its slots
  int triesBeforeWidening = 20;       ///< [>=1] blocked tests of a slot before the ring widens
  float widenStep = 0.5f;             ///< [m] [>=0] ring growth per further blocked test
  float slotClearance = 0.5f;         ///< [m] [>=0] radius kept free around a slot
  int maxTriesPerSlot = 10000;        ///< [>=1] then the slot takes a blocked place (no hang)

  // [SECTION] capacity purchase
  float rankPaySeconds = 0.5f;               ///< [s] [>=0] a tick waits this / (rank × price)
  float banknoteInterval = 0.15f;            ///< [s] [>=0] between two flying banknotes
  float spendPitchMin = 1;                   ///< [>0] random pitch of the spending sound, lower end
  float spendPitchMax = 1.15f;               ///< [>=spendPitchMin] upper end
  engine::Vec3 banknoteStart{0, 1, -0.15f};  ///< [m] made here from the leader's position
  engine::Vec3 banknoteLocal{0, 1.1f, -0.35f};  ///< [m] then set here under the leader
  float banknoteYaw = 90;        ///< [deg] its turn about the vertical axis under the leader
  float banknoteFlight = 0.75f;  ///< [s] [>=0] its flight into the zone
  float banknoteDelay = 0.1f;    ///< [s] [>=0] before it flies

  // The file's figures, or the defaults when a component names no file.
  static const ArmyTuning& Of(const std::shared_ptr<ArmyTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
