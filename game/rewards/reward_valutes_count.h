#pragma once
// RewardValutesCount (data/rewards/valutes.json): what the currency rewards
// pay, money from an air-drop box, metal from a metal box, money from the
// cash truck's wreck. A pop-up that names no file pays the defaults below,
// the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class RewardValutesCount : public engine::DataAsset {
 public:
  int moneyForIncasatorCar = 300;  ///< [money] [>=0] the cash truck's wreck
  int moneyForAirDropBox = 150;    ///< [money] [>=0] a money box
  int gunsForAirDropBox = 20;      ///< [metal] [>=0] a metal box

  static const RewardValutesCount& Of(const std::shared_ptr<RewardValutesCount>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
