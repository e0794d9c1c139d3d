/*
 * Registers FlowTuning as a data asset, giving each figure the name and the range it is read
 * under.
 */
#include "flow/tuning/flow_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(FlowTuning, "FlowTuning", engine::DataAsset) {
  using F = FlowTuning;
  // Pitch ranges start at 0.01 because a pitch must stay above zero, while delays and tween
  // lengths may be 0. A new default should lie within its range, as dangerPitch 1.02 does in 0.01
  // to 10.
  t.Field("loseScreenDelay", &F::loseScreenDelay, {0, 60})
      .Field("completeScreenDelay", &F::completeScreenDelay, {0, 60})
      .Field("hubLoadDelay", &F::hubLoadDelay, {0, 60})
      .Field("tapHintDelay", &F::tapHintDelay, {0, 60})
      .Field("dangerVolume", &F::dangerVolume, {0, 1})
      .Field("dangerVolumeSeconds", &F::dangerVolumeSeconds, {0, 600})
      .Field("dangerPitch", &F::dangerPitch, {0.01, 10})
      .Field("dangerPitchSeconds", &F::dangerPitchSeconds, {0, 600})
      .Field("calmVolume", &F::calmVolume, {0, 1})
      .Field("calmVolumeSeconds", &F::calmVolumeSeconds, {0, 600})
      .Field("calmPitch", &F::calmPitch, {0.01, 10})
      .Field("calmPitchSeconds", &F::calmPitchSeconds, {0, 600});
}
