#pragma once
// PlayersBotMovement: the leader of a bot command, an allied leader on the
// player's side who plays by himself. He robs the banks his side does not
// hold, collects what his side's banks have piled up, takes sniper posts,
// attacks the rival barracks, runs to the defence point when his side's
// barracks is hit and dodges about while he fights with soldiers around him.
//
// He counts his squad by the children of his parent (himself, the soldiers
// the bot spawner made): a fallen soldier leaves it at once.
//
// Where he parts from the rival leader's plan:
//   - the enemy barracks are those of every base that is not his side's, not
//     only of the base he stands under (his command has no base of its own);
//   - a bank or post counts as his side's only once it is conquered: an
//     untaken one carries side 0, the player's, and was never robbed;
//   - a wander point off the navigation mesh keeps the previous goal, rather
//     than sending him to the district's centre.
#include <array>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/player/movement_cotroller.h"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class NavMeshAgent;
}  // namespace engine

class ArmyFormation;
class BaseHandler;
class CombatSystem;
class ConquerBuildingController;
class ConquerSniperPostController;
class Health;

class PlayersBotMovement : public MovementCotroller {
 public:
  enum class AIState : int32_t {
    None = 0,
    RandomMove = 1,
    BaseDefend = 2,
    AttackEnemyBase = 3,
    BankRobbing = 4,
    MoveFightManevrs = 5,
    LootConqueredBank = 6,
    ConquerBattleUnits = 7,
  };
  static constexpr int kStateCount = 8;
  // The state's name as the summary writes it ("BankRobbing").
  static const char* StateName(AIState state);

  // [SECTION] found on creation and on the first frame
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::CharacterController> characterController;
  engine::Ref<Health> _playerHealth;
  engine::Ref<CombatSystem> _combatSystem;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<ArmyFormation> _armyFormation;
  std::vector<engine::Ref<BaseHandler>> _baseHandlers;
  std::vector<engine::Ref<engine::Transform>> enemyBarracks;
  std::vector<engine::Ref<ConquerBuildingController>> banks;
  std::vector<engine::Ref<ConquerSniperPostController>> _conquerSniperPostControllers;

  // [SECTION] designer fields
  int _layerMask = -1;  ///< navigation areas of the wander points (-1: every area)
  engine::Ref<engine::Transform> purchaseUnitsButton;  ///< the defence point at his side's barracks
  engine::Ref<Health> barracks;                        ///< his side's barracks
  int armyFormationID = 0;                             ///< his side
  float startDelay = 2;        ///< [s] [>=0] from the first frame to the first plan
  float wanderRadius = 5;      ///< [m] [>0] wander points of a plan change
  float dodgeRadius = 3;       ///< [m] [>0] wander points while fighting
  float wanderTime = 5;        ///< [s] [>=0] the shared timer past this ends a wander point
  float defendTime = 3;        ///< [s] [>=0] the shared timer past this ends a defence
  float attackHalt = 6;        ///< [m] [>=0] this close to the target barracks: halt and fight
  float bankReach = 1.5f;      ///< [m] [>0] this close to a bank: stand and rob
  float postReach = 0.25f;     ///< [m] [>0] this close to a sniper post: stand
  float standTime = 2.5f;      ///< [s] [>=0] standing at a bank or post before choosing again
  int pileBundles = 10;        ///< [bundles] [>=0] at least this many on his bank's pile: collect
  int fightGroup = 3;          ///< [members] [>=1] at least this many with an enemy in sight: dodge
  float runningSpeed = 0.5f;   ///< [m/s] [>=0] above this he shows running
  float turnSpeed = 360;       ///< [deg/s] [>=0] agent turning outside combat
  float turnRate = 9;          ///< [1/s] [>=0] blend toward the enemy, per second
  float axisDampTime = 0.1f;   ///< [s] [>=0] smoothing of the walk blend

  // [SECTION] state
  float timer = 0;
  float bankRobTimer = 0;
  bool isFound = false;
  engine::Vec3 movement{0};
  AIState currentState = AIState::None;
  int previousBarracksHealthPoints = 0;
  bool isEnemyChosen = false;
  bool isBankChosen = false;
  int currentNumberOfBank = 0;

  AIState CurrentState() const { return currentState; }
  void SetCurrentState(AIState s) { currentState = s; }
  engine::Animator* Animator() const { return animator.get(); }
  // The leader and the soldiers beside him under his parent.
  int GroupSize() const;
  int TeamID() const { return armyFormationID; }

  void Move(const engine::Vec3& movement) override;
  // A wander point near `origin`; when the held one expires, also the next plan.
  engine::Vec3 RandomNavSphere(const engine::Vec3& origin, float distance, int layermask);
  ConquerBuildingController* GetClosestBank() const;
  ConquerBuildingController* GetClosestConqueredBank() const;
  ConquerSniperPostController* GetClosestBattleUnit() const;

  const char* TypeName() const override { return "PlayersBotMovement"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartPlaying();
  void FindTargets();
  bool IsOwnBase(const BaseHandler& base) const;
  void RunStep();
  void Fight();
  void Animate();
  void DropFallenBarracks();
  void StopOnLevelEnd();

  void RandomMove();
  void BaseDefend();
  void AttackEnemyBase();
  void BankRobbing();
  void MoveFightManevrs();
  void LootConqueredBank();
  void ConquerBattleUnits();

  bool EnemyInSight() const;
  float DistanceTo(const engine::Vec3& p) const;
  engine::Vec3 Here() const;
  void TurnToward(const engine::Vec3& target);

  std::array<engine::Collider*, 64> seen_{};  // the sight sphere's colliders, reused
};
