/*
 * Binds the figures of CombatTuning to the field names used in the data, each with its own lower
 * and upper bound.
 */
#include "game/combat/combat_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(CombatTuning, "CombatTuning", engine::DataAsset) {
  using C = CombatTuning;
  // The bounds above zero matter most: slowMotionScale stays at 0.01 or more so game time keeps
  // moving during the slow fall, and regenerationSteps is a divisor, so it starts at 1.
  t.Field("explosionRise", &C::explosionRise, {-100, 100})
      .Field("playerRemoveDelay", &C::playerRemoveDelay, {0, 60})
      .Field("rivalRemoveDelay", &C::rivalRemoveDelay, {0, 60})
      .Field("towerRemoveDelay", &C::towerRemoveDelay, {0, 60})
      .Field("barracksFollowSpeed", &C::barracksFollowSpeed, {0, 1000})
      .Field("slowMotionScale", &C::slowMotionScale, {0.01, 1})
      .Field("slowMotionSeconds", &C::slowMotionSeconds, {0, 60})
      .Field("regenerationSteps", &C::regenerationSteps, {1, 100000})  ///< [steps] [1..1e5]
      .Field("regenerationPeriod", &C::regenerationPeriod, {0.01, 3600})
      .Field("gunHeight", &C::gunHeight, {0, 100})
      .Field("lineOfFireSlack", &C::lineOfFireSlack, {0, 100})
      .Field("shotPitchMin", &C::shotPitchMin, {0.01, 10})
      .Field("shotPitchMax", &C::shotPitchMax, {0.01, 10});
}
