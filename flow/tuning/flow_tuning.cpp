#include "flow/tuning/flow_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(FlowTuning, "FlowTuning", engine::DataAsset) {
  using F = FlowTuning;
  t.Field("loseScreenDelay", &F::loseScreenDelay)
      .Field("completeScreenDelay", &F::completeScreenDelay)
      .Field("hubLoadDelay", &F::hubLoadDelay)
      .Field("tapHintDelay", &F::tapHintDelay)
      .Field("dangerVolume", &F::dangerVolume)
      .Field("dangerVolumeSeconds", &F::dangerVolumeSeconds)
      .Field("dangerPitch", &F::dangerPitch)
      .Field("dangerPitchSeconds", &F::dangerPitchSeconds)
      .Field("calmVolume", &F::calmVolume)
      .Field("calmVolumeSeconds", &F::calmVolumeSeconds)
      .Field("calmPitch", &F::calmPitch)
      .Field("calmPitchSeconds", &F::calmPitchSeconds);
}

const FlowTuning& FlowTuning::Of(const std::shared_ptr<FlowTuning>& asset) {
  static const FlowTuning defaults;
  return asset ? *asset : defaults;
}
