/*
 * Ties each price's asset name to its member in one table, kPrices, which lookup, registration and
 * the load check all walk. A price added to the class but not to that table is neither read from
 * the file nor checked nor found by Price. The codec is the gate for fields that hold this asset:
 * it hands over the pointer only after the whole table has passed.
 */
#include "game/base/houses_cost_manager.h"

#include <array>
#include <utility>

#include "game/base/checked_asset.h"

namespace {

using Entry = std::pair<const char*, int HousesCostManager::*>;
// In the asset's own order.
constexpr std::array<Entry, 10> kPrices = {{
    {"costOfBase", &HousesCostManager::costOfBase},
    {"costOfWeaponHouse", &HousesCostManager::costOfWeaponHouse},
    {"costOfRocketLauncherHouse", &HousesCostManager::costOfRocketLauncherHouse},
    {"costOfSniperPost", &HousesCostManager::costOfSniperPost},
    {"costOfCarCarage", &HousesCostManager::costOfCarCarage},
    {"costOfPub", &HousesCostManager::costOfPub},
    {"trainingCenter", &HousesCostManager::trainingCenter},
    {"motocycleCost", &HousesCostManager::motocycleCost},
    {"reforgeHouseCost", &HousesCostManager::reforgeHouseCost},
    {"reforgeHouseUpgradeCost", &HousesCostManager::reforgeHouseUpgradeCost},
}};

}  // namespace

int HousesCostManager::Price(std::string_view field) const {
  for (const auto& [name, member] : kPrices)
    if (field == name) return this->*member;
  return 0;
}

TURF_REGISTER_ASSET(HousesCostManager, "HousesCostManager", engine::DataAsset) {
  for (const auto& [name, member] : kPrices) t.Field(name, member);
}

namespace engine {

const char* FieldCodec<std::shared_ptr<HousesCostManager>, void>::Kind() {
  return "a price asset path";
}

// A failed load or a bad price leaves `out` as it was; only an explicit null clears it.
void FieldCodec<std::shared_ptr<HousesCostManager>, void>::Read(
    std::shared_ptr<HousesCostManager>& out, const Json& v, LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  std::string path;
  auto asset = ReadNamedAsset<HousesCostManager>(v, ctx, "a price asset path", path);
  if (!asset) return;
  bool ok = true;
  for (const auto& [name, member] : kPrices) {
    // A bad price does not end the loop, so two zeros in one asset give two error lines.
    if ((*asset).*member >= 1) continue;
    ctx.Error("price \"" + std::string(name) + "\" of \"" + path + "\" is " +
              std::to_string((*asset).*member) + "; every price must be at least 1");
    ok = false;
  }
  if (ok) out = std::move(asset);
}

}  // namespace engine
