#pragma once
// CombatSystem: the combat figures of an armed character. The movement
// controllers own the scan cadence: they write IsEnemyInSightRange after their
// sphere check, pick the target through GetClosestEnemy and call Attack.
#include <span>

#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"

namespace engine {
class Collider;
}

class CombatSystem : public engine::Behaviour {
 public:
  bool isEnemyInSightRange = false;
  int damage = 35;                       ///< damage per hit [>0]
  float timeBetweenAttacks = 1.0f;       ///< [s] cooldown between shots
  float sightRange = 0.0f;               ///< [m] radius of the enemy scans (designer)
  engine::LayerMask whatIsEnemy;         ///< layers enemies are looked for on (designer)
  engine::LayerMask whatIsObstacle;      ///< layers that block a shot (designer)
  engine::Ref<engine::Transform> enemy;  ///< current target, none when unset

  bool IsEnemyInSightRange() const { return isEnemyInSightRange; }
  void SetIsEnemyInSightRange(bool v) { isEnemyInSightRange = v; }
  int Damage() const { return damage; }
  void SetDamage(int v) { damage = v; }
  float TimeBetweenAttacks() const { return timeBetweenAttacks; }
  void SetTimeBetweenAttacks(float v) { timeBetweenAttacks = v; }
  float SightRange() const { return sightRange; }
  void SetSightRange(float v) { sightRange = v; }
  engine::LayerMask WhatIsEnemy() const { return whatIsEnemy; }
  void SetWhatIsEnemy(engine::LayerMask m) { whatIsEnemy = m; }
  engine::Transform* Enemy() const { return enemy.get(); }
  void SetEnemy(engine::Transform* t) { enemy.Reset(t); }
  // The last examined candidate was blocked; written only by the combat system.
  bool IsNotReachable() const { return isNotReachable_; }

  // Fires at `enemy` if the cooldown allows; safe to call every frame.
  virtual void Attack(engine::Transform* enemy) = 0;
  // Picks the target among the colliders of the caller's sphere overlap
  // (centre: own position, radius SightRange, layers WhatIsEnemy), in the
  // order given; none when no candidate qualifies. Updates IsNotReachable.
  virtual engine::Transform* GetClosestEnemy(std::span<engine::Collider* const> colliders) = 0;

 protected:
  bool isNotReachable_ = false;
};
