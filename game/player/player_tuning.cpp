#include "game/player/player_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(PlayerTuning, "PlayerTuning", engine::DataAsset) {
  using P = PlayerTuning;
  t.Field("axisDampTime", &P::axisDampTime)
      .Field("faceEnemyRate", &P::faceEnemyRate)
      .Field("lookAbove", &P::lookAbove)
      .Field("mapDelay", &P::mapDelay)
      .Field("mapMinX", &P::mapMinX)
      .Field("mapMaxX", &P::mapMaxX)
      .Field("mapMinZ", &P::mapMinZ)
      .Field("mapMaxZ", &P::mapMaxZ)
      .Field("dragDistance", &P::dragDistance)
      .Field("dragRate", &P::dragRate)
      .Field("pointerStill", &P::pointerStill)
      .Field("releaseSettle", &P::releaseSettle)
      .Field("rotatorSlowAxis", &P::rotatorSlowAxis)
      .Field("rotatorPitchLimit", &P::rotatorPitchLimit)
      .Field("rotatorYawLimit", &P::rotatorYawLimit);
}

const PlayerTuning& PlayerTuning::Of(const std::shared_ptr<PlayerTuning>& asset) {
  static const PlayerTuning defaults;
  return asset ? *asset : defaults;
}
