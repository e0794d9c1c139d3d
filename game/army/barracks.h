#pragma once
// The barracks of one side, UnitsPurchaseController: produces soldiers for
// free up to its capacity, keeps them at home spots (the squad poses) at the
// base, hands them to the leader when he walks out of the joining zone and
// takes them back when he walks in. Its purchase zone (UnitsCountUpgradeSystem)
// sells capacity ranks.
//
// Counters: currentNumberOfUnits is the number of soldiers listed in `army`;
// countOfUnits is the capacity minus the soldiers serving the leader
// (armyInComand). A fallen soldier is dropped from its list on the next frame,
// which frees its place, and the spawn routine replaces it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/army/army_tuning.h"

namespace engine {
class AudioSource;
class Collider;
class Image;
class Text;
}  // namespace engine

class BusyPointChecker;
class Health;
class MoneyManager;
class MovementCotroller;
class UnitsCountUpgradeSystem;

class UnitsPurchaseController : public engine::Behaviour {
 public:
  // [SECTION] designer fields, in the game's declaration order
  int speedMoneyTaking = 0;                     ///< [money per tick] [>0]
  engine::Ref<engine::Text> requiredMoneyText;  ///< money still due for the rank, or "MAX"
  int amountOfDollarsPerOneUnit = 0;            ///< [money] price of the current rank
  std::vector<engine::Ref<BusyPointChecker>> _busyPointCheckers;        ///< the leader's slots
  std::vector<engine::Ref<BusyPointChecker>> _busyPointCheckersOnBase;  ///< one per squad pose
  std::vector<engine::TemplateRef> units;   ///< soldier template per team id; units[id] spawns
  int id = 0;                               ///< team id (0 the player)
  bool isPlayer = false;                    ///< player's barracks: PlayerAIMovement soldiers
  engine::Ref<MoneyManager> _moneyManager;  ///< the side's wallet (on the leader)
  engine::Ref<engine::GameObject> squadPosesParent;         ///< its children are the squad poses
  engine::Ref<engine::GameObject> reforgedWeaponPlace;      ///< every soldier's WeaponPlace
  std::vector<engine::Ref<engine::GameObject>> squadPoses;  ///< built on the first frame
  std::vector<engine::Ref<engine::GameObject>> activeSquadPoses;  ///< active poses, child order
  int countOfUnits = 10;         ///< capacity not taken by soldiers serving the leader
  int currentNumberOfUnits = 0;  ///< soldiers at the base
  std::vector<engine::Ref<engine::GameObject>> army;          ///< waiting at the base
  std::vector<engine::Ref<engine::GameObject>> armyInComand;  ///< serving the leader
  engine::Ref<engine::GameObject> armyOnBase;  ///< parent of the soldiers at the base
  std::vector<int> raisingCostPerUnit;         ///< [money] price of rank k+1, by rank k
  std::vector<int> amountOfUnitsPerRank;       ///< capacity added by rank k
  int upgradeCountTime = 1;                    ///< rank counter, index into both tables
  float spawnSpeed = 3;                        ///< [s] [>0] between spawn attempts
  int maximumCountOfUnits = 0;                 ///< squad poses switched on
  engine::Ref<UnitsCountUpgradeSystem> _countUpgradeSystem;  ///< the capacity purchase zone
  engine::Ref<Health> _enemyHealth;  ///< rival barracks only: its own health (an EnemyHealth)
  bool enemiesSpawner = false;       ///< rival variant (set when _enemyHealth is)
  engine::Ref<engine::AudioSource> levelUpSound;  ///< played when a rank completes
  engine::Ref<engine::GameObject> barracks;       ///< the building; a child marks the spawn point
  engine::Ref<engine::GameObject> spawnPoint;     ///< found on the first frame
  int unitLvl = 0;                                ///< index of the look a new soldier shows
  bool isJoined = false;                          ///< a join or return is being carried out
  bool isPressed = false;                         ///< the army is out with the leader
  std::shared_ptr<ArmyTuning> tuning;  ///< data/army.json (payment pace); none: the defaults

  // [SECTION] properties
  int AmountOfDollarsPerOneUnit() const { return amountOfDollarsPerOneUnit; }
  int RequiredMoneyForUnitCountUpgrade() const { return requiredMoneyForUnitCountUpgrade_; }
  void SetRequiredMoneyForUnitCountUpgrade(int v) { requiredMoneyForUnitCountUpgrade_ = v; }
  std::vector<engine::Ref<BusyPointChecker>>& BusyPointCheckers() { return _busyPointCheckers; }
  const std::vector<engine::Ref<engine::GameObject>>& SquadPoses() const { return squadPoses; }
  const std::vector<engine::Ref<engine::GameObject>>& ActiveSquadPoses() const {
    return activeSquadPoses;
  }
  int ID() const { return id; }
  void SetID(int v) { id = v; }
  int CountOfUnits() const { return countOfUnits; }
  const std::vector<int>& AmountOfUnitsPerRank() const { return amountOfUnitsPerRank; }
  int UpgradeCountTime() const { return upgradeCountTime; }
  int UnitLvl() const { return unitLvl; }
  void SetUnitLvl(int v) { unitLvl = v; }
  bool IsPressed() const { return isPressed; }
  int CurrentNumberOfUnits() const { return currentNumberOfUnits; }

  // Played when a rank of the player's barracks completes; the app points it at
  // the haptics' success pulse (the game layer cannot reach the device).
  static inline std::function<void()> playSuccessHaptic;

  // [SECTION] operations
  // The leader left the joining zone: every soldier at the base joins him.
  void JoinUnitToArmy(engine::Collider* leader);
  // The leader entered the joining zone: his whole army goes back to the base.
  void ReturnArmyToBase(engine::Collider* leader);
  // The barracks building fell: production and its zones end for good.
  void StopBarracksSequence();
  // Starts (true) or stops (false) the capacity purchase on that fill image.
  void UpgradeCountOfUnits(bool isStarted, engine::Image* fillableImage);

  const char* TypeName() const override { return "UnitsPurchaseController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine SpawnRoutine();
  engine::Routine UpgradeRoutine(engine::Ref<engine::Image> image);
  void SpawnUnit();
  void CompleteRank(engine::Image* image);
  void SwitchOnSquadPoses(int count);
  void CollectActiveSquadPoses();
  void ShowRequiredMoney();
  MovementCotroller* ControllerOf(engine::GameObject* soldier) const;

  int requiredMoneyForUnitCountUpgrade_ = 0;
  engine::RoutineHandle upgradeRoutine_;
  bool spawnFaultReported_ = false;
};
