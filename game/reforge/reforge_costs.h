#pragma once
// ReforgeCosts: the workshop's table, one data asset per base: the metal a
// gun costs at each weapon level, how many levels the upgrade zone sells and
// how the gun store grows. A zone that names it is refused at load (and by
// --validate) when a cost is below 1 or the cost table is shorter than the
// levels that read it.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/assets/type_registry.h"
#include "game/base/level_table.h"

class ReforgeCosts : public engine::DataAsset {
 public:
  std::vector<int> costOfOneWeapons;  ///< [metal] [>=1] per gun at weapon level k + 1
  int maxWeaponLvl = 1;               ///< [levels] [>=1] the highest weapon level
  int weaponsCapacity = 15;           ///< [guns] [>=1] the store's room at level 1
  int capacityPerUpgrade = 0;         ///< [guns] [>=0] added at every upgrade

  // Metal per gun at `weaponLvl` (1-based), clamped to the table; 0 when empty.
  int CostAt(int weaponLvl) const;
};

namespace engine {
class LoadContext;
template <typename T, typename>
struct FieldCodec;

template <>
struct FieldCodec<std::shared_ptr<ReforgeCosts>, void> {
  static const char* Kind();
  static void Read(std::shared_ptr<ReforgeCosts>& out, const nlohmann::json& v, LoadContext& ctx);
  static void Copy(std::shared_ptr<ReforgeCosts>& d, const std::shared_ptr<ReforgeCosts>& s,
                   const CloneMap&) {
    d = s;
  }
};
}  // namespace engine
