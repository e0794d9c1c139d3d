#pragma once
// SkinLookPrices: a data asset of skin prices in gems, by skin id (the look's
// place in its holder), with the order the skins are sold in. The shop uses
// one for hero skins and one for weapon skins.
#include <vector>

#include "engine/assets/type_registry.h"

class SkinLookPrices : public engine::DataAsset {
 public:
  std::vector<int> skinLookPrices;  ///< [gems] [>=0] by skin id
  // Skin ids in sale order; each is sold only once the one before it is owned.
  // The level generator links the shop's buttons by it.
  std::vector<int> saleOrder;

  // The price of skin `id`; -1 when the asset has none for it.
  int Price(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= skinLookPrices.size()) return -1;
    return skinLookPrices[static_cast<size_t>(id)];
  }
};
