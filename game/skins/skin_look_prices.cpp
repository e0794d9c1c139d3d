/*
 * Registers the price asset's two lists under the names its data uses.
 */
#include "game/skins/skin_look_prices.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_ASSET(SkinLookPrices, "SkinLookPrices", engine::DataAsset) {
  t.Field("skinLookPrices", &SkinLookPrices::skinLookPrices)
      .Field("saleOrder", &SkinLookPrices::saleOrder);
}
