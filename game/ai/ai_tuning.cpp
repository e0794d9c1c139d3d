#include "game/ai/ai_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(AITuning, "AITuning", engine::DataAsset) {
  using A = AITuning;
  t.Field("axisDampTime", &A::axisDampTime)
      .Field("enemyTurnRate", &A::enemyTurnRate)
      .Field("playbackPaceMin", &A::playbackPaceMin)
      .Field("playbackPaceMax", &A::playbackPaceMax)
      .Field("playerSlotReach", &A::playerSlotReach)
      .Field("playerKeepPlace", &A::playerKeepPlace)
      .Field("playerStartSpeed", &A::playerStartSpeed)
      .Field("playerTurnSpeed", &A::playerTurnSpeed)
      .Field("playerRunningSpeed", &A::playerRunningSpeed)
      .Field("rivalSlotReach", &A::rivalSlotReach)
      .Field("rivalSlotRunSpeed", &A::rivalSlotRunSpeed)
      .Field("rivalBaseSightRange", &A::rivalBaseSightRange)
      .Field("rivalTurnSpeed", &A::rivalTurnSpeed)
      .Field("rivalWalkingSpeed", &A::rivalWalkingSpeed)
      .Field("guardRunningSpeed", &A::guardRunningSpeed)
      .Field("guardTurretTurnRate", &A::guardTurretTurnRate)
      .Field("guardShotFlight", &A::guardShotFlight)
      .Field("guardShotPitchMin", &A::guardShotPitchMin)
      .Field("guardShotPitchMax", &A::guardShotPitchMax);
}

const AITuning& AITuning::Of(const std::shared_ptr<AITuning>& asset) {
  static const AITuning defaults;
  return asset ? *asset : defaults;
}
