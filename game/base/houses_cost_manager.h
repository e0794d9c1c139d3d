#pragma once
// HousesCostManager: the base-building prices, one data asset that the tower,
// mortar, garage, workshop, soldier-level and repair zones share.
//
// Every zone pays its price in steps that wait (nominal time) / price seconds,
// so a price of 0 would divide by zero: a zone that names this asset is
// refused at load (and by --validate) when the entry it reads is below 1.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/assets/type_registry.h"

class HousesCostManager : public engine::DataAsset {
 public:
  int costOfBase = 0;                 ///< [money] [>=1] read by no zone
  int costOfWeaponHouse = 0;          ///< [money] [>=1] read by no zone
  int costOfRocketLauncherHouse = 0;  ///< [money] [>=1] the mortar
  int costOfSniperPost = 0;           ///< [money] [>=1] the tower, and its repair
  int costOfCarCarage = 0;            ///< [money] [>=1] the car garage
  int costOfPub = 0;                  ///< [money] [>=1] each soldier level
  int trainingCenter = 0;             ///< [money] [>=1] read by no zone
  int motocycleCost = 0;              ///< [money] [>=1] read by no zone
  int reforgeHouseCost = 0;           ///< [money] [>=1] the weapon workshop
  int reforgeHouseUpgradeCost = 0;    ///< [money] [>=1] each weapon level

  // The entry by its field name; 0 for a name that is not one.
  int Price(std::string_view field) const;
};

namespace engine {
class LoadContext;
template <typename T, typename>
struct FieldCodec;

// A zone's price asset: loaded like any data asset, then every price checked,
// so a 0 left in the file (or a field left out) is one error line that names
// the scene, the zone and the asset's field.
template <>
struct FieldCodec<std::shared_ptr<HousesCostManager>, void> {
  static const char* Kind();
  static void Read(std::shared_ptr<HousesCostManager>& out, const nlohmann::json& v,
                   LoadContext& ctx);
  static void Copy(std::shared_ptr<HousesCostManager>& d, const std::shared_ptr<HousesCostManager>& s,
                   const CloneMap&) {
    d = s;
  }
};
}  // namespace engine
