#pragma once
// AICharMovement: the rival leader. He plays the player's game with the
// player's means: he walks over loot, stands in the zones of banks and sniper
// posts so that his army takes them, collects what his banks pay, walks into
// his own purchase zones (which drain his wallet as they drain the player's),
// comes home when his barracks is hit and leads his army against the other
// sides' barracks.
//
// Every play frame a fixed run of checks may override the current state, the
// state's handler sets `movement`, the agent is sent there and the combat
// system fights whatever is in sight. The plans are drawn from the engine's
// one seeded generator, so a headless run with a given seed decides the same.
//
// Known limits, kept as the game plays them:
//   - `timer` is shared by the wander point and the base defence and grows
//     twice a frame in both, so a wander point lasts about 2.5 s and a
//     defence that starts with a large timer ends on its first frame;
//   - a sniper post is chosen afresh every frame (the choice flag is the
//     bank robbery's and is cleared in every other state).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/ai/ai_tuning.h"
#include "game/player/movement_cotroller.h"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class NavMeshAgent;
}  // namespace engine

class ArmyFormation;
class BaseHandler;
class CarSpawner;
class CarUnlockController;
class CombatSystem;
class ConquerBuildingController;
class ConquerSniperPostController;
class Health;
class MinometUnlockControler;
class MoneyManager;
class TowerRepairController;
class UnitLvlUpgrader;
class UnitsPurchaseController;

class AICharMovement : public MovementCotroller {
 public:
  enum class AIState : int32_t {
    None = 0,
    RandomMove = 1,
    BaseDefend = 2,
    AttackEnemyBase = 3,
    WeaponCreating = 4,
    WeaponReforgerPurchase = 5,
    BankRobbing = 6,
    ArmyCountUpgrade = 7,
    MoveFightManevrs = 8,
    LootConqueredBank = 9,
    ConquerBattleUnits = 10,
    RepairSniperPost = 11,
    BuyRocketLauncher = 12,
    BuyCarGarage = 13,
    UpgradeUnitLvl = 14,
  };
  static constexpr int kStateCount = 15;
  // The state's name as the summary and the log write it ("BankRobbing").
  static const char* StateName(AIState state);

  // [SECTION] found on creation and on the first frame
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::CharacterController> characterController;
  engine::Ref<Health> _playerHealth;  ///< own health
  engine::Ref<CombatSystem> _combatSystem;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<MoneyManager> _moneyManager;    ///< own wallet
  engine::Ref<ArmyFormation> _armyFormation;  ///< own formation; its id is the side's team
  std::vector<engine::Ref<BaseHandler>> _baseHandlers;  ///< every base of the district
  std::vector<engine::Ref<engine::Transform>> enemyBarracks;  ///< the other sides' barracks
  std::vector<engine::Ref<Health>> towers;  ///< paired by index with enemyBarracks; may be none
  std::vector<engine::Ref<ConquerBuildingController>> banks;  ///< under the bank marker
  std::vector<engine::Ref<ConquerSniperPostController>> _conquerSniperPostControllers;
  engine::Ref<CarSpawner> _carSpawner;  ///< on the garage of carUnlockController

  // [SECTION] designer fields: the zones and objects of his own base
  int _layerMask = -1;  ///< navigation areas of the wander points (-1: every area)
  engine::Ref<engine::Transform> purchaseUnitsButton;  ///< where he defends and regroups
  engine::Ref<Health> barracks;                        ///< own barracks
  engine::Ref<engine::Transform> weaponReforger;       ///< the workshop's intake
  engine::Ref<engine::GameObject> weaponHouse;         ///< the workshop, active once bought
  engine::Ref<engine::Transform> weaponLootPlace;      ///< where finished guns pile up
  engine::Ref<engine::GameObject> weaponUnlockButton;  ///< the workshop's zone, active while for sale
  engine::Ref<engine::Transform> armyCountUpgradeButton;  ///< the capacity zone
  engine::Ref<UnitsPurchaseController> unitsPurchaseController;  ///< own barracks' production
  engine::Ref<TowerRepairController> _towerRepairController;
  engine::Ref<MinometUnlockControler> minometUnlockControler;
  engine::Ref<CarUnlockController> carUnlockController;
  engine::Ref<UnitLvlUpgrader> unitLvlUpgrader;
  int interval = 3;                  ///< [frames] [>=1] between sight tests
  std::shared_ptr<AITuning> tuning;  ///< data/ai.json; none: the defaults

  // [SECTION] state
  float timer = 0;          ///< [s] shared wander and defence stopwatch
  float bankRobTimer = 0;   ///< [s] stood at the chosen bank or post
  bool isFound = false;     ///< a wander point is held
  engine::Vec3 movement{0};  ///< the current destination
  AIState currentState = AIState::None;
  int previousBarracksHealthPoints = 0;
  int barracksMaxHealth = 0;  ///< own barracks' health on the first frame
  bool isEnemyChosen = false;
  bool isBankChosen = false;
  bool isRegrouping = false;  ///< the defence is a walk home for the waiting soldiers
  bool isRegrouped = false;   ///< home reached; no new walk home until the group has grown
  int currentNumberOfBank = 0;

  AIState CurrentState() const { return currentState; }
  void SetCurrentState(AIState s) { currentState = s; }
  engine::Animator* Animator() const { return animator.get(); }
  // The leader and the soldiers and car that joined him.
  int GroupSize() const;
  // The team he plays for: his formation's id, else his wallet's.
  int TeamID() const;

  // Sends the agent to `movement`.
  void Move(const engine::Vec3& movement) override;
  // A wander point near `origin`; when the held one expires, also the next plan.
  engine::Vec3 RandomNavSphere(const engine::Vec3& origin, float distance, int layermask);
  ConquerBuildingController* GetClosestBank(
      const std::vector<engine::Ref<ConquerBuildingController>>& buildings) const;
  ConquerBuildingController* GetClosestConqueredBank(
      const std::vector<engine::Ref<ConquerBuildingController>>& buildings) const;
  ConquerSniperPostController* GetClosestBattleUnit(
      const std::vector<engine::Ref<ConquerSniperPostController>>& posts) const;

  const char* TypeName() const override { return "AICharMovement"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  const AITuning& Tuning() const { return AITuning::Of(tuning); }
  void FindEnemyBases();
  void RunOverrides();
  void RunHandler();
  void Fight();
  void Animate();
  void DropFallenBarracks();
  void StopOnLevelEnd();

  // The handlers, one per state.
  void RandomMove();
  void BaseDefend();
  void AttackEnemyBase();
  void WeaponCreating();
  void WeaponReforgerPurchase();
  void BankRobbing();
  void ArmyCountUpgrade();
  void MoveFightManevrs();
  void LootConqueredBank();
  void ConquerBattleUnits();
  void RepairSniperPost();
  void BuyRocketLauncher();
  void BuyCarGarage();
  void UpgradeUnitLvl();

  // The conditions the checks and handlers share.
  bool EnemyInSight() const;
  int Money() const;
  int Metal() const;
  int ArmyStepPrice() const;
  int ArmyStepsBought() const;
  int ArmyStepCount() const;
  bool HasRichOwnBank() const;
  bool OwnTowerDown() const;
  bool CanRepairTower() const;
  bool CanBuyRocketLauncher() const;
  bool CanBuyCarGarage() const;
  bool CanUpgradeUnitLvl() const;
  bool BarracksHitSeen(int health) const;
  bool ShouldRegroup() const;
  float DistanceTo(const engine::Vec3& p) const;
  engine::Vec3 Here() const;
  void TurnToward(const engine::Vec3& target);

  std::array<engine::Collider*, 64> seen_{};  // the sight sphere's colliders, reused
};
