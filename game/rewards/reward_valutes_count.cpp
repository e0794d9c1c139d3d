/*
 * Registers the three payout amounts as asset fields, each with a range of 0 to 1000000.
 */
#include "game/rewards/reward_valutes_count.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(RewardValutesCount, "RewardValutesCount", engine::DataAsset) {
  using R = RewardValutesCount;
  t.Field("moneyForIncasatorCar", &R::moneyForIncasatorCar, {0, 1000000})
      .Field("moneyForAirDropBox", &R::moneyForAirDropBox, {0, 1000000})
      .Field("gunsForAirDropBox", &R::gunsForAirDropBox, {0, 1000000});
}
