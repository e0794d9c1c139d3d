#pragma once
// TeamDefining: on a rival base, gives the base its side (1..3) at creation:
// the side's number on the barracks, formation, wallet and car spawner, its
// layer on the barracks, leader, tower and mortar (and the single layer of its
// soldiers on the gun store), and its colours on the buildings and unit looks.
// Any other number leaves the base as it is (the player's base has none).
#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class ArmyFormation;
class BuildingColorizing;
class CarSpawner;
class MoneyManager;
class ReforgedWeaponsChanger;
class SkinTeamColor;
class UnitsPurchaseController;

class TeamDefining : public engine::Behaviour {
 public:
  int teamID = 0;                         ///< [1..3]
  std::array<int, 3> layers{-1, -1, -1};  ///< "EnemyLayer", "EnemyLayer 2", "EnemyLayer 3"
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;
  engine::Ref<ArmyFormation> _armyFormation;
  engine::Ref<engine::GameObject> barracks;
  engine::Ref<engine::GameObject> leader;
  engine::Ref<engine::GameObject> tower;
  engine::Ref<engine::GameObject> mortar;
  engine::Ref<MoneyManager> _moneyManager;
  std::vector<engine::Ref<SkinTeamColor>> skinTeamColors;
  std::vector<engine::Ref<BuildingColorizing>> buildingColorizings;
  engine::Ref<ReforgedWeaponsChanger> reforgedWeaponsChanger;
  engine::Ref<CarSpawner> carSpawner;

  int TeamID() const { return teamID; }

  const char* TypeName() const override { return "TeamDefining"; }

 protected:
  void Awake() override;
};
