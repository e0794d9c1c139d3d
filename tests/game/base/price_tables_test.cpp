// A zone that names a price table is refused at load when a price it could
// divide by is below 1, or a table is shorter than the levels that read it;
// each fault is one line that names the file, the zone and the field.
#include <gtest/gtest.h>

#include "base_rig.h"
#include "game/base/unlock_controllers.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"

namespace base_test {
namespace {

struct TableCase {
  const char* type;   // the zone
  const char* field;  // its table field
  const char* file;
  const char* fault;  // in the error line; empty: loads
};

class PriceTables : public BaseTest {};

TEST_F(PriceTables, ZonesRefuseFreePricesAndShortTables) {
  const TableCase cases[] = {
      {"TowerUnlockController", "_housesCostManager", "prices.json", ""},
      {"TowerUnlockController", "_housesCostManager", "prices_zero.json",
       "price \"costOfSniperPost\" of \"prices_zero.json\" is 0"},
      {"MinometUnlockControler", "_housesCostManager", "prices_missing.json",
       "price \"reforgeHouseCost\" of \"prices_missing.json\" is 0"},
      {"ReforgeWeaponUpgradeController", "_reforgeCosts", "reforge.json", ""},
      {"ReforgeWeaponUpgradeController", "_reforgeCosts", "reforge_short.json",
       "costOfOneWeapons holds 2 entries for 3 weapon levels"},
      {"ReforgeWeaponsController", "_reforgeCosts", "reforge_free.json",
       "costOfOneWeapons[1] is 0"},
      {"ReforgeWeaponsController", "_reforgeCosts", "no_such_table.json", "cannot load data asset"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " with " + c.file);
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(c.type);
    ASSERT_NE(info, nullptr);
    const engine::FieldInfo* field = info->FindField(c.field);
    ASSERT_NE(field, nullptr);
    // The component is made on its own, without an object, and its field is read through the
    // registry entry, so a row needs no scene.
    auto zone = info->createComponent();
    engine::LoadContext ctx("scenes/level.json", &db);
    // Set by hand, as no scene is being loaded: the error line is expected to take its file,
    // object and field names from this context.
    ctx.SetObject("Base/Zone");
    ctx.SetComponent(c.type);
    ctx.SetField(c.field);
    field->read(zone.get(), engine::Json(c.file), ctx);
    if (*c.fault == 0) {
      EXPECT_TRUE(ctx.ok()) << ctx.errors()[0];
      continue;
    }
    ASSERT_FALSE(ctx.ok());
    std::string line;
    // A file may give several errors. The names are looked for in the line that holds the expected
    // fault, so they cannot be spread over different lines.
    for (const std::string& e : ctx.errors())
      if (e.find(c.fault) != std::string::npos) line = e;
    ASSERT_FALSE(line.empty()) << ctx.errors()[0];
    EXPECT_NE(line.find("scenes/level.json"), std::string::npos) << line;
    EXPECT_NE(line.find("Base/Zone"), std::string::npos) << line;
    EXPECT_NE(line.find(c.field), std::string::npos) << line;
  }
}

TEST_F(PriceTables, TemplatesLoadTheirTablesOrNameEachFault) {
  engine::LoadContext good("base_templates.json", &db);
  engine::TemplateRef base;
  base.asset = db.LoadTemplate("base_templates.json", good);
  ASSERT_TRUE(good.ok()) << good.errors()[0];
  auto* made = engine::Instantiate(base);
  ASSERT_NE(made, nullptr);
  auto* zone = made->GetComponentInChildren<TowerUnlockController>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->RequiredMoneyForUpgrade(), 12);
  EXPECT_EQ(zone->speedMoneyTaking, 2);
  auto* upgrade = made->GetComponentInChildren<ReforgeWeaponUpgradeController>();
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->WeaponsCapacity(), 4);

  engine::LoadContext bad("base_bad_prices.json", &db);
  // Both objects are checked after this one load, so a fault in the first must not stop the
  // reading of the second.
  db.LoadTemplate("base_bad_prices.json", bad);
  // Gives the first error naming the object, or an empty string when there is none; find on that
  // yields npos, so a missing error fails the checks below.
  auto line = [&](const char* object) {
    for (const std::string& e : bad.errors())
      if (e.find(object) != std::string::npos) return e;
    return std::string();
  };
  EXPECT_NE(line("Base/TowerZone").find("costOfSniperPost"), std::string::npos);
  EXPECT_NE(line("Base/Upgrade").find("_reforgeCosts"), std::string::npos);
  EXPECT_NE(line("Base/Upgrade").find("2 entries for 3 weapon levels"), std::string::npos);
}

TEST_F(PriceTables, AZoneWithoutAPriceSellsNothing) {
  // Built in code past the loader's checks: it must not divide by its price.
  auto* building = engine::GameObject::Create("Tower");
  // No price table is set, so the price stays at its default. With 50 in the wallet and 30 frames
  // in the zone, a purchase that took this for a free building would open it.
  auto* zone = MakeOff<TowerUnlockController>("Zone", {0, 0, 0}, [&](auto& c) {
    c._moneyManager.Reset(leader.wallet);
    c.building.Reset(building);
  });
  leader.wallet->SetCountOfMoney(50);
  Place({0, 0, 0});
  rt.StepFrames(30);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 50);
  EXPECT_EQ(zone->Opened(), 0);
  EXPECT_FALSE(building->activeSelf());
}

TEST(LevelTables, LevelsPastATableUseItsLastEntry) {
  ReforgeCosts table;
  table.costOfOneWeapons = {3, 4, 5};
  // Levels count from 1: level 1 reads index 0 and level 3 index 2. Level 7 would read index 6 and
  // is held at 2, giving 5; level 0 would read -1 and is held at 0, giving 3.
  EXPECT_EQ(table.CostAt(1), 3);
  EXPECT_EQ(table.CostAt(3), 5);
  EXPECT_EQ(table.CostAt(7), 5) << "a reward raised the level past the table";
  EXPECT_EQ(table.CostAt(0), 3);
  EXPECT_EQ(ReforgeCosts{}.CostAt(2), 0);
  // An empty table has no index to hold to. -1 marks that, so a caller must check for it before
  // indexing; CostAt gives 0 for such a table.
  EXPECT_EQ(ClampToTable(4, 0), -1);
}

}  // namespace
}  // namespace base_test
