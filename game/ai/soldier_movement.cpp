/*
 * Gives the soldier classes their shared steps: collecting parts, testing for enemies in sight,
 * walking, fighting and feeding the animator. A subclass runs FindParts before the other helpers,
 * and each frame calls ScanSight before Fight, because Fight branches on the in-sight flag that
 * the scan left on the combat system. Each helper tests the parts it uses, so a soldier lacking
 * one skips that step. Physics queries run one frame in `interval`, while turning and attacking go
 * on in the frames between.
 */
#include "game/ai/soldier_movement.h"

#include <span>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"
#include "game/combat/weapons.h"

TURF_REGISTER_COMPONENT(SoldierMovement, "SoldierMovement", MovementCotroller) {
  t.Field("interval", &SoldierMovement::interval, {1, 3600})  ///< [frames] [1..3600]
      .Field("tuning", &SoldierMovement::tuning);
}

// The hash is computed on the first call only and then shared by all soldiers; the other ids below
// work the same way.
int SoldierMovement::IsCombatId() {
  static const int id = engine::Animator::StringToHash("IsCombat");
  return id;
}
int SoldierMovement::VelocityZId() {
  static const int id = engine::Animator::StringToHash("VelocityZ");
  return id;
}
int SoldierMovement::VelocityXId() {
  static const int id = engine::Animator::StringToHash("VelocityX");
  return id;
}
int SoldierMovement::IsRunningId() {
  static const int id = engine::Animator::StringToHash("IsRunning");
  return id;
}

void SoldierMovement::FindParts() {
  engine::Animator* a = GetComponent<engine::Animator>();
  if (!a) a = GetComponentInChildren<engine::Animator>(true);
  animator.Reset(a);
  _playerHealth.Reset(GetComponent<Health>());
  _combatSystem.Reset(GetComponent<CombatSystem>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
  characterController.Reset(GetComponent<engine::CharacterController>());
  _weaponsUnitsHandler.Reset(GetComponentInChildren<WeaponsUnitsHandler>(true));
  // Each soldier draws its own pace, so a crowd sharing one clip does not step in unison.
  if (a) a->SetSpeed(engine::Random::Range(Tuning().playbackPaceMin, Tuning().playbackPaceMax));
}

bool SoldierMovement::IsOwnHealthKilled() const {
  const Health* h = _playerHealth.get();
  return h && h->IsKilled();
}

void SoldierMovement::ScanSight() {
  CombatSystem* combat = _combatSystem.get();
  // Between scans the flag keeps its last value, so with an interval of 3 it can be two frames
  // old.
  if (!combat || !engine::Time::IsEveryNthFrame(interval)) return;
  combat->SetIsEnemyInSightRange(engine::Physics::CheckSphere(
      transform()->position(), combat->SightRange(), combat->WhatIsEnemy()));
}

bool SoldierMovement::HasWeaponToFetch() const {
  const engine::Transform* place = weaponPlace.get();
  const WeaponsUnitsHandler* holder = _weaponsUnitsHandler.get();
  // A child under the weapon place is the sign that a weapon lies there; a soldier who already
  // holds one does not go for it.
  return place && place->childCount() > 0 && holder && !holder->IsTakenWeapon();
}

void SoldierMovement::GoTo(const engine::Vec3& target) {
  engine::NavMeshAgent* a = agent.get();
  if (a && a->isActiveAndEnabled()) a->SetDestination(target);
}

bool SoldierMovement::Fight() {
  CombatSystem* combat = _combatSystem.get();
  // Leaves IsCombat as it was on this path; the caller has to clear it, as BotFollowMovement does.
  if (!combat || !combat->IsEnemyInSightRange()) return false;
  if (engine::Time::IsEveryNthFrame(interval)) {
    // A fighting crowd scans every third frame: the hits go into the
    // soldier's own buffer, so a battle allocates nothing frame by frame.
    const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(),
                                                         combat->SightRange(), seen_,
                                                         combat->WhatIsEnemy());
    // The span covers just the n entries of this query, so pointers left in the buffer by an
    // earlier, larger scan are not read.
    combat->SetEnemy(combat->GetClosestEnemy(
        std::span<engine::Collider* const>(seen_.data(), static_cast<size_t>(n))));
  }
  if (engine::Transform* enemy = combat->Enemy()) {
    const engine::Vec3 to = enemy->position() - transform()->position();
    // Standing on the very same point gives no direction, and normalizing a zero vector would
    // yield NaN.
    if (glm::length(to) > 0.00001f) {
      const engine::Quat look = engine::math::LookRotation(glm::normalize(to));
      // Turns by a fraction of the remaining angle: a rate of 10 at 0.02 s per frame closes about
      // a fifth of it.
      transform()->SetRotation(engine::math::Lerp(transform()->rotation(), look,
                                                  engine::Time::deltaTime() *
                                                      Tuning().enemyTurnRate));
    }
    combat->Attack(enemy);
  }
  SetBool(IsCombatId(), true);
  // True even when no target is set, since the result follows the sight flag and not the chosen
  // enemy.
  return true;
}

void SoldierMovement::SetBool(int id, bool value) {
  if (engine::Animator* a = animator.get()) a->SetBool(id, value);
}

void SoldierMovement::DampAxes(const engine::Vec3& direction) {
  engine::Animator* a = animator.get();
  if (!a) return;
  const engine::Vec3 n = engine::math::Normalize(direction);
  const float dt = engine::Time::deltaTime();
  const float damp = Tuning().axisDampTime;
  // Projects the way onto the soldier's own axes: walking 45 degrees right of where it faces gives
  // about 0.71 on both.
  a->SetFloat(VelocityZId(), glm::dot(n, transform()->forward()), damp, dt);
  a->SetFloat(VelocityXId(), glm::dot(n, transform()->right()), damp, dt);
}
