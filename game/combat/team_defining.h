#pragma once
// TeamDefining: on a rival base, gives the base its side (1..3) at creation:
// the side's number on the barracks, formation and wallet, its layer on the
// barracks, leader, tower (and whatever under it shares the tower's layer:
// its gunner) and mortar, its colours on the unit looks and the
// buildings, its id on the garage's car spawner, and its layer as the only
// layer the workshop's gun store serves.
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
  std::vector<engine::Ref<BuildingColorizing>> buildingColorizings;
  engine::Ref<MoneyManager> _moneyManager;
  std::vector<engine::Ref<SkinTeamColor>> skinTeamColors;
  engine::Ref<ReforgedWeaponsChanger> _reforgedWeaponsChanger;
  engine::Ref<CarSpawner> _carSpawner;

  int TeamID() const { return teamID; }

  const char* TypeName() const override { return "TeamDefining"; }

 protected:
  void Awake() override;
};
