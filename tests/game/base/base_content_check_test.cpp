// The base's whole-scene checks that --validate runs: a workshop with fewer
// gun templates or gun models than its weapon levels, a machine path short
// of points, and a soldier-level zone with fewer building looks than levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/base/base_content_check.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/reforge/reforge_weapons_controller.h"
#include "game/reforge/weapon_reforge_animator.h"

namespace {

using engine::GameObject;

struct Workshop {
  int maxWeaponLvl;
  int guns;         // gun templates on the intake
  int carrierLooks;  // models under the machine's carrier
  int pathPoints;
  int unitLooks;    // building looks of the soldier-level zone (maxUnitLvl 2)
  const char* faultField;  // nullptr: no fault
};

GameObject* Off(const std::string& name, engine::Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetActive(false);  // built, never woken: the check reads the designer's fields
  return g;
}

void PrintTo(const Workshop& w, std::ostream* os) {
  *os << (w.faultField ? w.faultField : "sound");
}

class BaseContentCheckTest : public ::testing::TestWithParam<Workshop> {};

TEST_P(BaseContentCheckTest, NamesTheFieldThatFallsShortOfTheLevels) {
  const Workshop& w = GetParam();
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/base"};
  engine::LoadContext load("base test", &db);
  engine::TemplateRef gun;
  gun.asset = db.LoadTemplate("gun.json", load);
  ASSERT_TRUE(gun);
  auto costs = std::make_shared<ReforgeCosts>();
  costs->maxWeaponLvl = w.maxWeaponLvl;
  costs->costOfOneWeapons.assign(static_cast<size_t>(w.maxWeaponLvl), 5);

  GameObject* base = Off("Base");
  auto* upgrade = Off("Upgrade", base->transform())->AddComponent<ReforgeWeaponUpgradeController>();
  upgrade->_reforgeCosts = costs;
  auto* intake = Off("Intake", base->transform())->AddComponent<ReforgeWeaponsController>();
  intake->_reforgeWeaponUpgradeController.Reset(upgrade);  // the level count comes through it
  intake->gun.assign(static_cast<size_t>(w.guns), gun);
  auto* machine = Off("Machine", base->transform())->AddComponent<WeaponReforgeAnimator>();
  machine->_reforgeWeaponUpgradeController.Reset(upgrade);
  GameObject* carrier = Off("Carrier", machine->transform());
  for (int k = 0; k < w.carrierLooks; ++k) Off("Gun", carrier->transform());
  machine->weaponsParent.Reset(carrier);
  for (int k = 0; k < w.pathPoints; ++k) machine->points.emplace_back(Off("Point")->transform());
  auto* unitZone = Off("UnitLevelZone", base->transform())->AddComponent<UnitLvlUpgrader>();
  unitZone->maxUnitLvl = 2;
  GameObject* flags = Off("Flags");
  for (int k = 0; k < w.unitLooks; ++k) Off("Lvl", flags->transform());
  unitZone->upgradedBuildingsParent.Reset(flags);

  engine::LoadContext ctx("level.json");
  BaseContentCheck::CheckContent(*rt.activeScene(), ctx);
  if (!w.faultField) {
    EXPECT_TRUE(ctx.errors().empty()) << ctx.errors().front();
    return;
  }
  ASSERT_EQ(ctx.errors().size(), 1u);
  const std::string& e = ctx.errors().front();
  EXPECT_NE(e.find("level.json"), std::string::npos) << e;
  EXPECT_NE(e.find("Base/"), std::string::npos) << e;
  EXPECT_NE(e.find(w.faultField), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(
    Base, BaseContentCheckTest,
    ::testing::Values(Workshop{4, 4, 5, 5, 3, nullptr},
                      Workshop{4, 3, 5, 5, 3, "gun"},
                      Workshop{4, 4, 4, 5, 3, "weaponsParent"},
                      Workshop{4, 4, 5, 4, 3, "points"},
                      Workshop{4, 4, 5, 5, 2, "upgradedBuildingsParent"}),
    [](const auto& test) {
      return std::string(test.param.faultField ? test.param.faultField : "Sound");
    });

}  // namespace
