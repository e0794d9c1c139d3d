#pragma once
// EnemyAIController: a guard (a gunman or an armed vehicle) of a protect zone.
// It stands at its post, chases player soldiers that come into the zone,
// shoots what is within its attack range and walks back when the zone is
// empty. A shot's damage lands timeBetweenAttacks later, and only on a target
// that is still within range and alive then. Soldiers are preferred over the
// leader; a guard never walks toward the leader, it shoots him from where it
// stands.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/ai/ai_tuning.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class ParticleSystem;
}  // namespace engine

class Health;

class EnemyAIController : public engine::Behaviour {
 public:
  float timeBetweenAttacks = 1;           ///< [s] from a shot to its hit (the reload)
  float attackRange = 10;                 ///< [m] straight-line reach of a shot
  int damage = 35;                        ///< health taken per hit
  engine::LayerMask whatIsPlayer;         ///< layers of the player-side fighters
  engine::Ref<engine::Transform> player;  ///< current target, none when idle
  engine::Ref<Health> _playerHealth;      ///< the target's health, cached
  bool isAlreadyAttacked = false;
  bool isPlayerInSightRange = false;
  bool isPlayerInAttackRange = false;
  bool isTargetsSelected = false;
  engine::Vec3 firstPos{0};                       ///< the post (position on the first frame)
  engine::Ref<engine::Transform> protectingZone;  ///< found on the first frame
  std::vector<engine::Ref<engine::ParticleSystem>> particleFireGun;  ///< muzzles
  engine::TemplateRef projectile;                                    ///< the visible bullet
  bool isVehicle = false;                       ///< turns `vehicleTower` instead of itself
  engine::Ref<engine::Transform> vehicleTower;  ///< the vehicle's turret
  engine::Ref<engine::AudioSource> gunAudio;    ///< the shot sound
  std::shared_ptr<AITuning> tuning;             ///< data/ai.json; none: the defaults

  bool IsVehicle() const { return isVehicle; }
  void SetIsVehicle(bool v) { isVehicle = v; }

  // The hit of the pending shot; runs timeBetweenAttacks after the shot.
  void ResetAttack();

  const char* TypeName() const override { return "EnemyAIController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void DropTarget();
  void Chase();
  void Attack();
  // The zone's sphere: its position, and half its world scale on x as radius.
  bool ZoneSphere(engine::Vec3& center, float& radius) const;
  engine::Transform* LastSoldierInZone() const;
  void SetBool(const char* name, bool value);
  bool AgentMoving() const;
  void SetDestination(const engine::Vec3& target);
  // A landed projectile of this guard, or a new one from `projectile`.
  engine::GameObject* TakeProjectile(const engine::Vec3& at, const engine::Quat& rotation);

  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<engine::Animator> animator_;
  double resetAt_ = -1;  // [s] game time of the pending hit; < 0 when none
  std::vector<engine::Ref<engine::GameObject>> spentProjectiles_;  // landed, switched off, under it
};
