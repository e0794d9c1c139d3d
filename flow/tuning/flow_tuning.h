#pragma once
// FlowTuning (data/flow.json): the delays of the level's screens and of the
// way back to the hub, and the ambient music's swell in danger, shared by
// every screen behaviour that names the file. A behaviour that names none
// plays by the defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class FlowTuning : public engine::DataAsset {
 public:
  // [SECTION] screens and the way back to the hub (game time)
  float loseScreenDelay = 0.75f;     ///< [s] [>=0] from the loss to the lose screen
  float completeScreenDelay = 1.9f;  ///< [s] [>=0] from the win to the level-complete screen
  float hubLoadDelay = 0.5f;         ///< [s] [>=0] from the level-finish report to the hub
  float tapHintDelay = 0.5f;         ///< [s] [>=0] from the tap hint's start to its animation

  // [SECTION] ambient music: volume and pitch tweened toward these while an enemy is in sight
  float dangerVolume = 0.1f;      ///< [0..1]
  float dangerVolumeSeconds = 5;  ///< [s] [>=0]
  float dangerPitch = 1.02f;      ///< [>0]
  float dangerPitchSeconds = 15;  ///< [s] [>=0]
  float calmVolume = 0.05f;       ///< [0..1] and toward these otherwise
  float calmVolumeSeconds = 4;    ///< [s] [>=0]
  float calmPitch = 0.98f;        ///< [>0]
  float calmPitchSeconds = 10;    ///< [s] [>=0]

  // The file's figures, or the defaults when a behaviour names no file.
  static const FlowTuning& Of(const std::shared_ptr<FlowTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
