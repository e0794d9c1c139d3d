/*
 * Loads the workshop's price table and answers what one gun costs at a weapon level. Read resolves
 * a path from the JSON to a table, checks its values, and hands it to the field only if the checks
 * add no error. CostAt can then serve the intake by a clamped lookup.
 */
#include "game/reforge/reforge_costs.h"

#include <string>

#include "game/base/checked_asset.h"

TURF_REGISTER_ASSET(ReforgeCosts, "ReforgeCosts", engine::DataAsset) {
  t.Field("costOfOneWeapons", &ReforgeCosts::costOfOneWeapons)
      .Field("maxWeaponLvl", &ReforgeCosts::maxWeaponLvl)
      .Field("weaponsCapacity", &ReforgeCosts::weaponsCapacity)
      .Field("capacityPerUpgrade", &ReforgeCosts::capacityPerUpgrade);
}

int ReforgeCosts::CostAt(int weaponLvl) const {
  // Levels count from 1 and entries from 0. With costs {5, 8, 12}, level 1 reads 5 and level 9 is
  // clamped to 12.
  const int i = ClampToTable(weaponLvl - 1, costOfOneWeapons.size());
  return i < 0 ? 0 : costOfOneWeapons[static_cast<size_t>(i)];
}

namespace engine {

const char* FieldCodec<std::shared_ptr<ReforgeCosts>, void>::Kind() {
  return "a workshop table path";
}

void FieldCodec<std::shared_ptr<ReforgeCosts>, void>::Read(std::shared_ptr<ReforgeCosts>& out,
                                                          const Json& v, LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  std::string path;
  auto table = ReadNamedAsset<ReforgeCosts>(v, ctx, "a workshop table path", path);
  if (!table) return;
  // Errors may already be in the context from other fields, so the verdict rests on growth from
  // this count; each fault is reported before the table is refused.
  const size_t before = ctx.errors().size();
  auto fault = [&](const std::string& what) { ctx.Error("\"" + path + "\": " + what); };
  if (table->maxWeaponLvl < 1)
    fault("maxWeaponLvl is " + std::to_string(table->maxWeaponLvl) + "; it must be at least 1");
  // The max comes before the cast because a negative level count would turn into a huge size_t and
  // raise a second, misleading fault.
  if (table->costOfOneWeapons.size() < static_cast<size_t>(std::max(table->maxWeaponLvl, 1)))
    fault("costOfOneWeapons holds " + std::to_string(table->costOfOneWeapons.size()) +
          " entries for " + std::to_string(table->maxWeaponLvl) + " weapon levels");
  for (size_t i = 0; i < table->costOfOneWeapons.size(); ++i)
    if (table->costOfOneWeapons[i] < 1)
      fault("costOfOneWeapons[" + std::to_string(i) + "] is " +
            std::to_string(table->costOfOneWeapons[i]) + "; every cost must be at least 1");
  if (table->weaponsCapacity < 1)
    fault("weaponsCapacity is " + std::to_string(table->weaponsCapacity) +
          "; the store must hold at least 1 gun");
  if (table->capacityPerUpgrade < 0)
    fault("capacityPerUpgrade is " + std::to_string(table->capacityPerUpgrade) +
          "; an upgrade cannot shrink the store");
  if (ctx.errors().size() == before) out = std::move(table);
}

}  // namespace engine
