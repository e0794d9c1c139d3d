/*
 * Describes the tuning asset to the engine's type registry, tying the soldiers' and zone guards'
 * figures to text keys and numeric ranges. The default values are not here but in the member
 * initialisers of the class.
 */
#include "game/ai/ai_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(AITuning, "AITuning", engine::DataAsset) {
  using A = AITuning;
  // The lower limit follows the member's contract: 0.01 where the header demands more than zero,
  // as for slot reaches and paces, and 0 where zero is allowed. Each pair bounds one field alone,
  // so keeping a Min at or below its Max is up to the data.
  t.Field("axisDampTime", &A::axisDampTime, {0, 10})
      .Field("enemyTurnRate", &A::enemyTurnRate, {0, 1000})
      .Field("playbackPaceMin", &A::playbackPaceMin, {0.01, 10})
      .Field("playbackPaceMax", &A::playbackPaceMax, {0.01, 10})
      .Field("playerSlotReach", &A::playerSlotReach, {0.01, 100})
      .Field("playerKeepPlace", &A::playerKeepPlace, {0, 100})
      .Field("playerStartSpeed", &A::playerStartSpeed, {0, 100})
      .Field("playerTurnSpeed", &A::playerTurnSpeed, {0, 3600})
      .Field("playerRunningSpeed", &A::playerRunningSpeed, {0, 100})
      .Field("rivalSlotReach", &A::rivalSlotReach, {0.01, 100})
      .Field("rivalSlotRunSpeed", &A::rivalSlotRunSpeed, {0, 100})
      .Field("rivalBaseSightRange", &A::rivalBaseSightRange, {0, 1000})
      .Field("rivalTurnSpeed", &A::rivalTurnSpeed, {0, 3600})
      .Field("rivalWalkingSpeed", &A::rivalWalkingSpeed, {0, 100})
      .Field("guardRunningSpeed", &A::guardRunningSpeed, {0, 100})
      .Field("guardTurretTurnRate", &A::guardTurretTurnRate, {0, 1000})
      .Field("guardShotFlight", &A::guardShotFlight, {0, 60})
      .Field("guardShotPitchMin", &A::guardShotPitchMin, {0.01, 10})
      .Field("guardShotPitchMax", &A::guardShotPitchMax, {0.01, 10});
}
