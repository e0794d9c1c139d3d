/*
 * Runs a guard that fights fighters entering a spherical zone near it in the scene tree. Each
 * Update first lands a pending hit, then refreshes the two range flags, and from them chooses
 * between walking home, Chase and Attack. Attack launches bullets that are only for show and sets
 * resetAt_; when that time comes, ResetAttack deals the damage and lets the guard fire again. The
 * target, its cached health and isTargetsSelected belong together: a change of target must also
 * empty the cached health, or the hit would land on the previous one.
 */
#include "game/ai/enemy_ai_controller.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(EnemyAIController, "EnemyAIController", engine::Behaviour) {
  using E = EnemyAIController;
  t.Field("timeBetweenAttacks", &E::timeBetweenAttacks)
      .Field("attackRange", &E::attackRange)
      .Field("damage", &E::damage)
      .Field("whatIsPlayer", &E::whatIsPlayer)
      .Field("particleFireGun", &E::particleFireGun)
      .Field("projectile", &E::projectile)
      .Field("isVehicle", &E::isVehicle)
      .Field("vehicleTower", &E::vehicleTower)
      .Field("gunAudio", &E::gunAudio)
      .Field("tuning", &E::tuning);
}

void EnemyAIController::Start() {
  firstPos = transform()->position();
  protectingZone.Reset();
  engine::Transform* parent = transform()->parent();
  engine::Transform* grand = parent ? parent->parent() : nullptr;
  if (grand) {
    // The search does not stop at the first match, so with several tagged children the last one
    // becomes the zone.
    for (engine::Transform* child : grand->children())
      if (child->gameObject()->CompareTag("ProtectZone")) protectingZone.Reset(child);
  }
  if (!protectingZone)
    engine::LogWarning(fmt::format(
        "AI: guard \"{}\" found no \"ProtectZone\" among its grandparent's children; it stays idle",
        gameObject()->name()));
  agent_.Reset(GetComponent<engine::NavMeshAgent>());
  engine::Animator* a = GetComponent<engine::Animator>();
  animator_.Reset(a ? a : GetComponentInChildren<engine::Animator>(true));
}

bool EnemyAIController::ZoneSphere(engine::Vec3& center, float& radius) const {
  const engine::Transform* zone = protectingZone.get();
  if (!zone) return false;
  center = zone->position();
  // The scale on x is taken as the diameter: a zone scaled to 20 has a radius of 10. The y and z
  // scales play no part.
  radius = zone->lossyScale().x * 0.5f;
  return true;
}

void EnemyAIController::SetBool(const char* name, bool value) {
  if (engine::Animator* a = animator_.get()) a->SetBool(name, value);
}

bool EnemyAIController::AgentMoving() const {
  const engine::NavMeshAgent* a = agent_.get();
  return a && glm::length(a->Velocity()) > 0;
}

void EnemyAIController::SetDestination(const engine::Vec3& target) {
  engine::NavMeshAgent* a = agent_.get();
  if (a && a->isActiveAndEnabled()) a->SetDestination(target);
}

void EnemyAIController::DropTarget() {
  player.Reset();
  _playerHealth.Reset();
}

// Takes the last matching collider, the same choice Chase makes, so both prefer the same soldier
// for the same overlap result.
engine::Transform* EnemyAIController::LastSoldierInZone() const {
  engine::Vec3 center;
  float radius = 0;
  if (!ZoneSphere(center, radius)) return nullptr;
  engine::Transform* last = nullptr;
  for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, whatIsPlayer))
    if (c->CompareTag("Player")) last = c->transform();
  return last;
}

void EnemyAIController::Update() {
  // The time is cleared before the call, so one shot gives one hit. This stands ahead of the zone
  // check, so a pending hit is settled even when the zone has gone.
  if (resetAt_ >= 0 && engine::Time::timeAsDouble() >= resetAt_) {
    resetAt_ = -1;
    ResetAttack();
  }
  engine::Vec3 center;
  float radius = 0;
  if (!ZoneSphere(center, radius)) return;

  isPlayerInSightRange = engine::Physics::CheckSphere(center, radius, whatIsPlayer);
  // Without a target the attack flag is false, which leads to Chase, where a target is picked.
  if (!player) {
    isPlayerInAttackRange = false;
  } else {
    isPlayerInAttackRange =
        engine::math::Distance(transform()->position(), player->position()) <= attackRange;
    // A leader out of reach is given up at once, since the guard would not walk to him. Chase then
    // finds no target and clears isTargetsSelected, and the frame after that picks anew.
    if (!isPlayerInAttackRange && player->gameObject()->CompareTag("PlayerLeader")) DropTarget();
  }

  // Both flags must be false to walk home. With the zone empty but the target still in reach, the
  // guard keeps the target and gets no new destination.
  if (!isPlayerInSightRange && !isPlayerInAttackRange) {
    DropTarget();
    const bool moving = AgentMoving();
    SetBool("IsRunning", moving);
    if (!moving) SetBool("IsAttacking", false);
    if (agent_ && agent_->enabled()) SetDestination(firstPos);
  }
  // An empty zone: a target still within reach is not shot.
  if (!isPlayerInSightRange) return;
  if (!isPlayerInAttackRange)
    Chase();
  else if (player)
    Attack();
}

void EnemyAIController::Chase() {
  const bool moving =
      agent_ && glm::length(agent_->Velocity()) > AITuning::Of(tuning).guardRunningSpeed;
  SetBool("IsRunning", moving);
  if (!moving) SetBool("IsAttacking", false);

  // The pick is made once and then held, so the guard does not switch between soldiers from frame
  // to frame. It is made again after the flag has been cleared.
  if (!isTargetsSelected) {
    isTargetsSelected = true;
    engine::Vec3 center;
    float radius = 0;
    ZoneSphere(center, radius);
    engine::Transform* soldier = nullptr;
    engine::Transform* leader = nullptr;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, whatIsPlayer)) {
      if (c->CompareTag("Player")) soldier = c->transform();
      if (!leader && c->CompareTag("PlayerLeader")) leader = c->transform();
    }
    engine::Transform* chosen = soldier ? soldier : leader;
    // The cached health belongs to the old target; emptied here, it is looked up again by the next
    // Attack.
    if (chosen != player.get()) _playerHealth.Reset();
    player.Reset(chosen);
  }
  if (engine::Transform* target = player.get()) {
    // A leader is shot from the post, never run at.
    SetDestination(target->gameObject()->CompareTag("PlayerLeader") ? transform()->position()
                                                                    : target->position());
  } else {
    // Nobody was picked, or the target was dropped or destroyed; clearing the flag allows a new
    // pick on the next frame.
    isTargetsSelected = false;
  }
}

void EnemyAIController::Attack() {
  if (player && !player->gameObject()->activeInHierarchy()) DropTarget();
  // Sending the agent to where it already stands ends the chase walk without disabling the agent.
  SetDestination(transform()->position());
  SetBool("IsRunning", false);

  engine::Transform* target = player.get();
  if (target) {
    // Looked up once per target and kept. A target without Health is still aimed and shot at, but
    // ResetAttack then has nothing to damage.
    if (!_playerHealth) _playerHealth.Reset(target->gameObject()->GetComponent<Health>());
    if (isVehicle) {
      if (engine::Transform* tower = vehicleTower.get()) {
        const engine::Vec3 to = target->position() - tower->position();
        // A direction cannot be normalized when the two points coincide, so the turret keeps its
        // rotation then.
        if (glm::length(to) > 0.00001f)
          tower->SetRotation(engine::math::Lerp(tower->rotation(),
                                                engine::math::LookRotation(glm::normalize(to)),
                                                engine::Time::deltaTime() *
                                                    AITuning::Of(tuning).guardTurretTurnRate));
      }
    } else {
      const engine::Vec3 to = target->position() - transform()->position();
      if (glm::length(to) > 0.00001f)
        transform()->SetRotation(engine::math::LookRotation(glm::normalize(to)));
    }
  } else {
    isTargetsSelected = false;
  }

  // Aiming above goes on in every frame of the reload; from here on the code runs once per shot.
  if (isAlreadyAttacked || !target) return;
  // Each muzzle sends its own bullet, but the shot as a whole gives one hit, so more muzzles do
  // not add damage.
  for (auto& muzzle : particleFireGun) {
    if (!muzzle || !projectile) continue;
    engine::Transform* from = muzzle->transform();
    engine::GameObject* bullet = TakeProjectile(from->position(), from->rotation());
    if (!bullet) continue;
    // The aim point is fixed at launch and the bullet keeps its own height: from y 1.5 toward a
    // target at y 0 it flies level at 1.5. It does not follow a moving target, and its arrival
    // does not cause the damage.
    const engine::Vec3 p = target->position();
    // The bullet or the guard may be destroyed before the flight ends, so the callback holds
    // references it can test instead of plain pointers.
    engine::Ref<engine::GameObject> shot(bullet);
    engine::Ref<EnemyAIController> self(this);
    engine::TweenMove(bullet->transform(), {p.x, bullet->transform()->position().y, p.z},
                      AITuning::Of(tuning).guardShotFlight)
        .OnComplete([shot, self] {
          if (!shot) return;
          shot->SetActive(false);
          // Kept under the guard for its next shot; with the guard gone, nothing would reuse it.
          if (EnemyAIController* guard = self.get()) {
            shot->transform()->SetParent(guard->transform());
            guard->spentProjectiles_.push_back(shot);
          } else {
            engine::Destroy(shot.get());
          }
        });
  }
  if (engine::AudioSource* sound = gunAudio.get()) {
    sound->SetPitch(engine::Random::Range(AITuning::Of(tuning).guardShotPitchMin,
                                          AITuning::Of(tuning).guardShotPitchMax));
    sound->Play();
  }
  SetBool("IsAttacking", true);
  isAlreadyAttacked = true;
  // One delay serves as both time to hit and reload: a shot at 12.0 s with a delay of 1 s is
  // settled by the first Update at or after 13.0 s.
  resetAt_ = engine::Time::timeAsDouble() + timeBetweenAttacks;
}

engine::GameObject* EnemyAIController::TakeProjectile(const engine::Vec3& at,
                                                      const engine::Quat& rotation) {
  // A long fight fires thousands of shots: a landed bullet flies again
  // instead of piling up as a switched-off child.
  while (!spentProjectiles_.empty()) {
    engine::Ref<engine::GameObject> spent = std::move(spentProjectiles_.back());
    spentProjectiles_.pop_back();
    engine::GameObject* bullet = spent.get();
    // Destroyed bullets and those switched on again elsewhere are taken off the list for good, and
    // the search goes on to the next.
    if (!bullet || bullet->activeSelf()) continue;
    // Detached first, so the bullet does not move along with the guard in flight, and placed
    // before it is switched on, so it does not show at its old landing spot.
    bullet->transform()->SetParent(nullptr);
    bullet->transform()->SetPositionAndRotation(at, rotation);
    bullet->SetActive(true);
    return bullet;
  }
  return engine::Instantiate(projectile, at, rotation);
}

void EnemyAIController::ResetAttack() {
  // A target switched off during the delay must not be hit; dropping it also empties the cached
  // health read below.
  if (player && !player->gameObject()->activeInHierarchy()) {
    isPlayerInAttackRange = false;
    DropTarget();
  }
  Health* health = _playerHealth.get();
  // A target that someone else killed while the shot flew takes nothing more.
  if (isPlayerInAttackRange && health && !health->IsKilled()) {
    health->TakeDamage(damage);
    if (isVehicle)
      for (auto& muzzle : particleFireGun)
        if (muzzle) muzzle->Play();
  }
  // Tested after the damage, so it covers a kill by this hit as well as one by somebody else
  // during the delay. Either way Chase may pick a new target.
  if (health && health->IsKilled()) {
    engine::Log("ISKILLED!");
    DropTarget();
    isTargetsSelected = false;
  }
  isAlreadyAttacked = false;
  // A leader is shot at only for want of soldiers: after each hit the guard changes to a soldier
  // if one has entered the zone.
  if (player && player->gameObject()->CompareTag("PlayerLeader")) {
    if (engine::Transform* soldier = LastSoldierInZone()) {
      player.Reset(soldier);
      _playerHealth.Reset();
    }
  }
}
