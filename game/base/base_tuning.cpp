/*
 * Registers the base's tuning figures as a data asset, binding each field by name to a pair of
 * numeric limits.
 */
#include "game/base/base_tuning.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(BaseTuning, "BaseTuning", engine::DataAsset) {
  using A = BaseTuning;
  // Only barrelSpin admits negative values, so it can turn either way; only rocketSpeed has a
  // minimum above zero, 0.01.
  t.Field("banknoteInterval", &A::banknoteInterval, {0, 60})
      .Field("towerTurnRate", &A::towerTurnRate, {0, 1000})
      .Field("barrelSpin", &A::barrelSpin, {-100000, 100000})
      .Field("carTurnRate", &A::carTurnRate, {0, 1000})
      .Field("carShortWait", &A::carShortWait, {0, 60})
      .Field("mortarMinRange", &A::mortarMinRange, {0, 1000})
      .Field("rocketSpeed", &A::rocketSpeed, {0.01, 1000})
      .Field("rocketArc", &A::rocketArc, {0, 1000})
      .Field("rocketLaunchDelay", &A::rocketLaunchDelay, {0, 60})
      .Field("postDrainRate", &A::postDrainRate, {0, 100})
      .Field("postFillRate", &A::postFillRate, {0, 100})
      .Field("postIdleDrain", &A::postIdleDrain, {0, 100});
}
