/*
 * Supplies the per-frame steps of a leader's walk and fight; nothing is kept between calls except
 * the hashed parameter ids, so target, buffer and agent belong to the caller. Fight chooses the
 * target through the combat system and turns the leader with TurnToward, which switches off the
 * agent's own turning until a later Fight finds no enemy in sight. AnimateAxes and RestOnLevelEnd
 * write the same two blend values, so one of them per frame is enough.
 */
#include "game/ai/leader_steps.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "game/combat/combat_system.h"

namespace leader_steps {

namespace {
int VelocityZId() {
  // Hashed on the first call and kept, so the name is not hashed again in each frame.
  static const int id = engine::Animator::StringToHash("VelocityZ");
  return id;
}
int VelocityXId() {
  static const int id = engine::Animator::StringToHash("VelocityX");
  return id;
}
}  // namespace

int IsCombatId() {
  static const int id = engine::Animator::StringToHash("IsCombat");
  return id;
}
int IsRunningId() {
  static const int id = engine::Animator::StringToHash("IsRunning");
  return id;
}

void AnimateAxes(engine::Animator* animator, const engine::NavMeshAgent* agent,
                 const engine::Transform& self, float walking, float damp) {
  if (!animator) return;
  // A zero vector makes both products below 0, which is the resting blend. While walking, a goal
  // straight ahead gives 1 on Z and 0 on X, and one directly to the right gives 0 and 1.
  engine::Vec3 way(0);
  if (agent && glm::length(agent->Velocity()) >= walking)
    way = engine::math::Normalize(agent->Destination() - self.position());
  const float dt = engine::Time::deltaTime();
  animator->SetFloat(VelocityZId(), glm::dot(way, self.forward()), damp, dt);
  animator->SetFloat(VelocityXId(), glm::dot(way, self.right()), damp, dt);
}

void TurnToward(engine::Transform& self, engine::NavMeshAgent* agent, const engine::Vec3& target,
                float rate) {
  // Otherwise the agent would turn the body along its path while the blend below turns it to the
  // target.
  if (agent) agent->SetAngularSpeed(0);
  const engine::Vec3 to = target - self.position();
  if (glm::length(to) <= 0.00001f) return;
  const engine::Quat look = engine::math::LookRotation(glm::normalize(to));
  // The limit keeps a long frame from turning past the target: at a rate of 4, a frame of 0.02 s
  // gives 0.08, while one of 0.5 s would give 2 and is held to 1.
  const float t = std::clamp(engine::Time::deltaTime() * rate, 0.0f, 1.0f);
  self.SetRotation(engine::math::Lerp(self.rotation(), look, t));
}

void RestOnLevelEnd(engine::Animator* animator, float damp) {
  if (!animator) return;
  animator->SetBool("IsOnBike", false);
  animator->SetBool(IsRunningId(), false);
  animator->SetBool(IsCombatId(), false);
  const float dt = engine::Time::deltaTime();
  animator->SetFloat(VelocityZId(), 0.0f, damp, dt);
  animator->SetFloat(VelocityXId(), 0.0f, damp, dt);
}

void Fight(CombatSystem& combat, engine::NavMeshAgent* agent, engine::Animator* animator,
           engine::Transform& self, std::array<engine::Collider*, 64>& seen, int groupSize,
           bool scan, const FightFigures& figures) {
  if (!combat.IsEnemyInSightRange()) {
    if (animator) {
      animator->SetBool(IsCombatId(), false);
      animator->SetBool(IsRunningId(),
                        agent && glm::length(agent->Velocity()) > figures.runningSpeed);
    }
    if (agent) agent->SetAngularSpeed(figures.idleTurnSpeed);
    return;
  }
  if (scan) {
    // The array limits one scan to 64 colliders; the first n entries are from this scan, the rest
    // may be left over from earlier ones and must not be read.
    const int n = engine::Physics::OverlapSphereNonAlloc(self.position(), combat.SightRange(),
                                                         seen, combat.WhatIsEnemy());
    combat.SetEnemy(combat.GetClosestEnemy(
        std::span<engine::Collider* const>(seen.data(), static_cast<size_t>(n))));
  }
  // Without a scan in this frame the target set earlier stays in use.
  engine::Transform* enemy = combat.Enemy();
  if (!enemy) return;
  if (combat.IsNotReachable()) {
    // A leader on his own, with a group size of 1, does not walk to an enemy he cannot reach but
    // only turns to it.
    if (groupSize > 1 && agent && agent->isActiveAndEnabled())
      agent->SetDestination(enemy->position());
    TurnToward(self, agent, enemy->position(), figures.turnRate);
    return;
  }
  TurnToward(self, agent, enemy->position(), figures.turnRate);
  combat.Attack(enemy);
  if (animator) animator->SetBool(IsCombatId(), true);
}

}  // namespace leader_steps
