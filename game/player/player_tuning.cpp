/*
 * Binds the leader's and cameras' tuning figures to their names in the data file, with the range a
 * number may take.
 */
#include "game/player/player_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(PlayerTuning, "PlayerTuning", engine::DataAsset) {
  using P = PlayerTuning;
  // Times, rates and distances start at 0, so none can be negative. rotatorSlowAxis spans -1 to 1
  // because it is compared with a joystick axis. lookAbove is a vector and carries no range.
  t.Field("axisDampTime", &P::axisDampTime, {0, 10})
      .Field("faceEnemyRate", &P::faceEnemyRate, {0, 1000})
      .Field("lookAbove", &P::lookAbove)
      .Field("mapDelay", &P::mapDelay, {0, 60})
      .Field("mapMinX", &P::mapMinX, {-100000, 100000})
      .Field("mapMaxX", &P::mapMaxX, {-100000, 100000})
      .Field("mapMinZ", &P::mapMinZ, {-100000, 100000})
      .Field("mapMaxZ", &P::mapMaxZ, {-100000, 100000})
      .Field("dragDistance", &P::dragDistance, {0, 10000})
      .Field("dragRate", &P::dragRate, {0, 1000})
      .Field("pointerStill", &P::pointerStill, {0, 100})
      .Field("releaseSettle", &P::releaseSettle, {0, 60})
      .Field("rotatorSlowAxis", &P::rotatorSlowAxis, {-1, 1})
      .Field("rotatorPitchLimit", &P::rotatorPitchLimit, {0, 90})
      .Field("rotatorYawLimit", &P::rotatorYawLimit, {0, 180});
}
