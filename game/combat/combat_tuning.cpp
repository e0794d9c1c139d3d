#include "game/combat/combat_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(CombatTuning, "CombatTuning", engine::DataAsset) {
  using C = CombatTuning;
  t.Field("explosionRise", &C::explosionRise)
      .Field("playerRemoveDelay", &C::playerRemoveDelay)
      .Field("rivalRemoveDelay", &C::rivalRemoveDelay)
      .Field("towerRemoveDelay", &C::towerRemoveDelay)
      .Field("barracksFollowSpeed", &C::barracksFollowSpeed)
      .Field("slowMotionScale", &C::slowMotionScale)
      .Field("slowMotionSeconds", &C::slowMotionSeconds)
      .Field("regenerationSteps", &C::regenerationSteps, {1, 100000})  ///< [steps] [1..1e5]
      .Field("regenerationPeriod", &C::regenerationPeriod)
      .Field("gunHeight", &C::gunHeight)
      .Field("lineOfFireSlack", &C::lineOfFireSlack)
      .Field("shotPitchMin", &C::shotPitchMin)
      .Field("shotPitchMax", &C::shotPitchMax);
}

const CombatTuning& CombatTuning::Of(const std::shared_ptr<CombatTuning>& asset) {
  static const CombatTuning defaults;
  return asset ? *asset : defaults;
}
