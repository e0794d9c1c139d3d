// The side set-up of a rival base, and the weapon looks' figures.
#include "game/combat/team.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "game/army/army_formation.h"
#include "game/army/barracks.h"
#include "game/base/building_colorizing.h"
#include "game/base/car_spawner.h"
#include "game/combat/shoot_combat.h"
#include "game/combat/skin_team_color.h"
#include "game/combat/team_defining.h"
#include "game/combat/weapons.h"
#include "game/reforge/reforge_weapons_controller.h"

using engine::GameObject;

namespace {

// The two helpers undo each other for sides 0 to 3. Neutral guards have no side layer and layer 0
// has no side, and both cases answer -1 rather than a valid number.
TEST(TeamHelpers, SidesMapToTheirLayers) {
  EXPECT_EQ(team::SideLayer(team::kPlayer), 9);
  for (int side = 0; side <= 3; ++side) EXPECT_EQ(team::SideOfLayer(team::SideLayer(side)), side);
  EXPECT_EQ(team::SideLayer(team::kNeutralGuards), -1);
  EXPECT_EQ(team::SideOfLayer(0), -1);
}

// Plain pointers into the scene that MakeBase builds. They own nothing, so the Runtime must be
// created before the base and outlive its use.
struct Base {
  UnitsPurchaseController* barracks;
  ArmyFormation* formation;
  GameObject* leader;
  GameObject* tower;
  GameObject* gunner;  // under the tower, on its layer
  GameObject* towerBody;  // under the tower, on a layer of its own
  SkinTeamColor* looks;
  BuildingColorizing* colours;
  CarSpawner* cars;
  ReforgedWeaponsChanger* gunStore;
  TeamDefining* team;
};

// Builds a whole base under an inactive root, wires it to TeamDefining and switches the root on as
// the last step. When it returns, the set-up for `teamID` has already run, so the tests check the
// result without stepping a frame.
Base MakeBase(int teamID) {
  Base b;
  GameObject* root = GameObject::Create("Base");
  root->SetActive(false);  // the set-up runs on creation: wire it first
  b.barracks =
      GameObject::Create("Barracks", root->transform())->AddComponent<UnitsPurchaseController>();
  // Disabled, like the formation, car spawner and gun store below, to keep their own running
  // behaviour out of the test. The set-up must still be able to give them their side.
  b.barracks->SetEnabled(false);
  b.formation = GameObject::Create("Formation", root->transform())->AddComponent<ArmyFormation>();
  b.formation->SetEnabled(false);
  b.leader = GameObject::Create("Leader", root->transform());
  b.tower = GameObject::Create("Tower", root->transform());
  // The tower and its gunner start on side 1's layer. For another side both have to move, whereas
  // the body on the Building layer must stay where it is.
  b.tower->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
  b.towerBody = GameObject::Create("Body", b.tower->transform());
  b.towerBody->SetLayer(engine::LayerMask::NameToLayer("Building"));
  b.gunner = GameObject::Create("Gunner", b.tower->transform());
  b.gunner->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
  GameObject* soldier = GameObject::Create("Soldier", root->transform());
  b.looks = soldier->AddComponent<SkinTeamColor>();
  // One look for each rival side, all switched off. Side n shows skins[n - 1].
  for (int i = 0; i < 3; ++i) {
    GameObject* look = GameObject::Create("Look", soldier->transform());
    look->SetActive(false);
    b.looks->skins.emplace_back(look);
  }
  GameObject* garage = GameObject::Create("Garage", root->transform());
  b.colours = garage->AddComponent<BuildingColorizing>();
  b.cars = garage->AddComponent<CarSpawner>();
  b.cars->SetEnabled(false);
  b.gunStore = GameObject::Create("GunStore", root->transform())->AddComponent<ReforgedWeaponsChanger>();
  b.gunStore->SetEnabled(false);
  // Added while the root is inactive, so the number and references below are in place before the
  // component wakes.
  b.team = root->AddComponent<TeamDefining>();
  b.team->teamID = teamID;
  b.team->_unitsPurchaseController.Reset(b.barracks);
  b.team->_armyFormation.Reset(b.formation);
  b.team->barracks.Reset(b.barracks->gameObject());
  b.team->leader.Reset(b.leader);
  b.team->tower.Reset(b.tower);
  b.team->skinTeamColors.emplace_back(b.looks);
  b.team->buildingColorizings.emplace_back(b.colours);
  b.team->_carSpawner.Reset(b.cars);
  b.team->_reforgedWeaponsChanger.Reset(b.gunStore);
  // This call starts the set-up. Anything wired after it would come too late.
  root->SetActive(true);
  return b;
}

TEST(TeamDefiningTest, RivalSideGetsItsNumberLayerAndLook) {
  engine::Runtime rt;
  Base b = MakeBase(2);
  const int layer = engine::LayerMask::NameToLayer("EnemyLayer 2");
  EXPECT_EQ(b.barracks->ID(), 2);
  EXPECT_EQ(b.formation->ID(), 2);
  EXPECT_EQ(b.barracks->gameObject()->layer(), layer);
  EXPECT_EQ(b.leader->layer(), layer);
  EXPECT_EQ(b.tower->layer(), layer);
  // Regression: the tower's gunner kept side 1's layer on every rival base.
  EXPECT_EQ(b.gunner->layer(), layer);
  EXPECT_EQ(b.towerBody->layer(), engine::LayerMask::NameToLayer("Building"));
  // Side 2 maps to index 1, so the first look has to stay off.
  EXPECT_FALSE(b.looks->skins[0]->activeSelf());
  EXPECT_TRUE(b.looks->skins[1]->activeSelf());
  // The layer list starts at the first rival, not at the player: index 0 holds side 1's layer.
  EXPECT_EQ(b.team->layers[0], engine::LayerMask::NameToLayer("EnemyLayer"));
  // The base's buildings, garage car and gun store follow the side too.
  EXPECT_EQ(b.colours->ID(), 2);
  EXPECT_EQ(b.cars->id, 2);
  // The store keeps a mask, not a layer number, so the expected value is the single bit of side
  // 2's layer.
  EXPECT_EQ(b.gunStore->LayerMask(), engine::LayerMask(1u << layer));
}

TEST(TeamDefiningTest, NumbersOutsideTheRivalsChangeNothing) {
  // 0 and 4 lie just outside the rival range of 1 to 3, and -1 covers a negative number, which
  // must not be used as an index.
  for (int id : {0, 4, -1}) {
    // A new Runtime for each number, so nothing from the previous base is left in the scene.
    engine::Runtime rt;
    Base b = MakeBase(id);
    EXPECT_EQ(b.barracks->ID(), 0) << id;
    // MakeBase never sets the leader's layer, so 0 shows that the set-up did not touch it.
    EXPECT_EQ(b.leader->layer(), 0) << id;
    EXPECT_EQ(b.colours->ID(), 0) << id;
    EXPECT_EQ(b.cars->id, 0) << id;
    for (auto& look : b.looks->skins) EXPECT_FALSE(look->activeSelf()) << id;
  }
}

TEST(WeaponLooks, SwitchingALookOnGivesTheGunItsFigures) {
  engine::Runtime rt;
  GameObject* soldier = GameObject::Create("Soldier");
  auto* gun = soldier->AddComponent<ShootCombat>();
  GameObject* look = GameObject::Create("Rifle", soldier->transform());
  // The look is off while its components are wired; they pass their figures to the gun when it is
  // switched on.
  look->SetActive(false);
  auto* stats = look->AddComponent<WeaponStatsApplier>();
  stats->_combatSystem.Reset(gun);
  stats->damage = 45;
  stats->timeBetweenAttacks = 0.4f;
  auto* laser = look->AddComponent<ProjectileSwitcher>();
  laser->_shootCombat.Reset(gun);
  laser->speedOfProjectile = 0.25f;

  look->SetActive(true);
  EXPECT_EQ(gun->Damage(), 45);
  EXPECT_FLOAT_EQ(gun->TimeBetweenAttacks(), 0.4f);
  // 45 / 0.4 is 112.5, and the fraction is dropped even though the result is a float.
  EXPECT_FLOAT_EQ(stats->DamagePerSecond(), 112.0f);  // 112.5 truncated
  EXPECT_FLOAT_EQ(gun->SpeedOfBullet(), 0.25f);
}

TEST(WeaponLooks, EnemyShowsTheChosenWeaponAndRejectsABadIndex) {
  engine::Runtime rt;
  // With two weapons, 1 is the last valid index and 5 is out of range.
  for (int chosen : {1, 5}) {
    rt.NewScene();
    GameObject* soldier = GameObject::Create("Soldier");
    auto* gun = soldier->AddComponent<ShootCombat>();
    auto* chooser = soldier->AddComponent<EnemyWeaponChoseController>();
    for (int i = 0; i < 2; ++i) {
      GameObject* look = GameObject::Create("Gun" + std::to_string(i), soldier->transform());
      look->SetActive(false);
      auto* stats = look->AddComponent<WeaponStatsApplier>();
      stats->_combatSystem.Reset(gun);
      // The looks carry 10 and 20 points of damage, so the gun's figure tells which one was
      // switched on.
      stats->damage = 10 * (i + 1);
      chooser->weapons.emplace_back(stats);
    }
    chooser->numberOfWeapon = chosen;
    rt.Step();
    // Index 1 gives 20. For the bad index no look is switched on, and the gun keeps its default of
    // 35.
    EXPECT_EQ(gun->Damage(), chosen == 1 ? 20 : 35) << chosen;
  }
}

}  // namespace
