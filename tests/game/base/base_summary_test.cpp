// The run summary's base object: a purchase shows up under its building for
// the side whose wallet paid, and only soldiers showing a workshop gun count
// as armed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/army/barracks.h"
#include "game/base/base_summary.h"
#include "game/base/unlock_controllers.h"
#include "game/combat/weapons.h"
#include "tests/game/base/base_rig.h"

namespace {

using base_test::BaseTest;
using engine::GameObject;

class BaseSummary : public BaseTest {};

TEST_F(BaseSummary, ABoughtTowerCountsForThePayingSideOnly) {
  leader.wallet->SetCountOfMoney(1000);
  GameObject* tower = GameObject::Create("Tower");
  MakeOff<TowerUnlockController>("TowerZone", {0, 0, 0}, [&](TowerUnlockController& z) {
    z._moneyManager.Reset(leader.wallet);
    z._housesCostManager = prices;
    z.building.Reset(tower);
  });
  engine::Scene& scene = *rt.activeScene();
  EXPECT_EQ(DescribeBase(scene, 0)["tower"], false);
  Place({0, 0, 0});
  StepSeconds(3);
  EXPECT_EQ(DescribeBase(scene, 0)["tower"], true);
  EXPECT_EQ(DescribeBase(scene, 1)["tower"], false) << "side 1 paid nothing";
  EXPECT_EQ(DescribeBase(scene, 0)["weapon_lvl"], 0) << "a base without a workshop";
}

TEST_F(BaseSummary, ArmedSoldiersAreThoseShowingAForgedGun) {
  GameObject* b = GameObject::Create("Barracks");
  b->SetActive(false);  // only read here
  auto* barracks = b->AddComponent<UnitsPurchaseController>();
  auto soldier = [&](bool forged) {
    GameObject* s = GameObject::Create("Soldier");
    GameObject* place = GameObject::Create("WeaponPlace", s->transform());
    place->AddComponent<WeaponsUnitsHandler>();
    GameObject::Create("Own", place->transform());
    GameObject::Create("Forged1", place->transform())->SetActive(forged);
    return s;
  };
  barracks->army.emplace_back(soldier(true));
  barracks->armyInComand.emplace_back(soldier(false));
  barracks->armyInComand.emplace_back(soldier(true));
  rt.Step();  // the holders list their guns on their first frame
  EXPECT_EQ(DescribeBase(*rt.activeScene(), 0)["armed_soldiers"], 2);
}

}  // namespace
