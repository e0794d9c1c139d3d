#pragma once
// SoldierMovement: what the two barracks soldiers (the player's PlayerAIMovement
// and the rivals' EnemyAIMovement) share: the parts they drive, the leader
// and slot the barracks hands them, their state, and the scan-and-shoot step
// that runs on one frame in `interval`.
#include <array>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/ai/ai_state.h"
#include "game/ai/ai_tuning.h"
#include "game/player/movement_cotroller.h"

namespace engine {
class Animator;
class Collider;
class CharacterController;
class NavMeshAgent;
}  // namespace engine

class CombatSystem;
class Health;
class WeaponsUnitsHandler;

class SoldierMovement : public MovementCotroller {
 public:
  engine::Ref<Health> _playerHealth;                             ///< own health
  engine::Ref<engine::Animator> animator;                        ///< found on the first frame
  engine::Ref<CombatSystem> _combatSystem;                       ///< found on the first frame
  engine::Ref<engine::NavMeshAgent> agent;                       ///< found on the first frame
  engine::Ref<engine::CharacterController> characterController;  ///< found on the first frame
  engine::Ref<engine::Transform> leaderUnit;  ///< the leader it serves (set by the barracks)
  engine::Vec3 offset{0};  ///< leader position minus own, captured once in CommandState
  AIState currentState = AIState::StartState;
  bool isSet = false;        ///< the CommandState set-up is done (once for life)
  engine::Vec3 movement{0};  ///< last destination or copied joystick vector
  engine::Ref<WeaponsUnitsHandler> _weaponsUnitsHandler;  ///< weapon holder in its children
  int interval = 3;                                       ///< [frames] [>=1] between sight tests
  std::shared_ptr<AITuning> tuning;  ///< data/ai.json; none: the defaults

  engine::Animator* Animator() const { return animator.get(); }
  engine::Transform* LeaderUnit() const { return leaderUnit.get(); }
  void SetLeaderUnit(engine::Transform* leader) { leaderUnit.Reset(leader); }
  AIState CurrentState() const { return currentState; }
  void SetCurrentState(AIState state) { currentState = state; }

 protected:
  const AITuning& Tuning() const { return AITuning::Of(tuning); }

  // Animator parameter ids, the same for every soldier.
  static int IsCombatId();
  static int VelocityZId();
  static int VelocityXId();
  static int IsRunningId();

  // The parts of the first frame, and the random playback pace of the crowd.
  void FindParts();
  bool IsOwnHealthKilled() const;
  // On a scan frame: is any collider of the enemy layers within sight range?
  void ScanSight();
  // Weapon at the weapon place still to be fetched.
  bool HasWeaponToFetch() const;
  void GoTo(const engine::Vec3& target);
  // The combat step: on a scan frame pick the target; with one, turn toward
  // it and attack. True while an enemy is in sight.
  bool Fight();
  void SetBool(int id, bool value);
  void DampAxes(const engine::Vec3& direction);

 private:
  std::array<engine::Collider*, 64> seen_{};  // the sight sphere's colliders, reused
};
