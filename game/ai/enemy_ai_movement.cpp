/*
 * Takes a rival soldier from waiting at the base, through the run to his slot, to following the
 * leader at a fixed offset. Start notes the agent's speed and the sight range, which BaseState
 * gives back later. Update runs the current state first, then the walk blend and the fight, so
 * these see the destination set in the same frame. The step from StartState to BaseState is not
 * made here; the one to CommandState is, on reaching the slot.
 */
#include "game/ai/enemy_ai_movement.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/combat_system.h"

TURF_REGISTER_COMPONENT(EnemyAIMovement, "EnemyAIMovement", SoldierMovement) {}

void EnemyAIMovement::Start() {
  // The state keeps what the barracks may already have written this frame.
  FindParts();
  if (engine::NavMeshAgent* a = agent.get()) startAgentSpeed = a->Speed();
  if (CombatSystem* c = _combatSystem.get()) firstAttackRange = c->SightRange();
}

void EnemyAIMovement::Update() {
  // A killed soldier gets no further orders: movement, blend and fight are all skipped.
  if (IsOwnHealthKilled()) return;
  ScanSight();

  engine::NavMeshAgent* nav = agent.get();
  CombatSystem* combat = _combatSystem.get();
  const AITuning& tune = Tuning();
  switch (currentState) {
    case AIState::StartState:
      if (HasWeaponToFetch()) {
        GoTo(weaponPlace->position());
      } else if (engine::Transform* home = startPos.get()) {
        GoTo(home->position());
      }
      if (combat) combat->SetSightRange(tune.rivalBaseSightRange);
      break;
    case AIState::BaseState:
      if (engine::Transform* slot = unitsPoint.get()) {
        if (nav) nav->SetSpeed(tune.rivalSlotRunSpeed);
        GoTo(slot->position());
        if (engine::math::Distance(transform()->position(), slot->position()) <
            tune.rivalSlotReach) {
          // The slot speed holds for the run alone. The noted speed stays in force until
          // CommandState has a leader and sets his speed.
          if (nav) nav->SetSpeed(startAgentSpeed);
          currentState = AIState::CommandState;
        }
      }
      if (combat) combat->SetSightRange(firstAttackRange);
      break;
    case AIState::CommandState: {
      engine::Transform* leader = leaderUnit.get();
      if (!leader) break;
      if (!isSet) {
        // Taken once, on the first frame with a leader. With the leader at x 10 and the soldier at
        // x 8 the offset is 2, so when the leader reaches x 20 the soldier is sent to x 18.
        offset = leader->position() - transform()->position();
        const auto* leaderAgent = leader->gameObject()->GetComponent<engine::NavMeshAgent>();
        runSpeed = leaderAgent ? leaderAgent->Speed() : (nav ? nav->Speed() : 0.0f);
        isSet = true;
      }
      if (nav) nav->SetSpeed(runSpeed);
      // Here movement holds a point in the world, not a direction.
      movement = leader->position() - offset;
      Move(movement);
      break;
    }
  }

  // The walk blend follows the way to the agent's goal; standing, it rests.
  if (nav && glm::length(nav->Velocity()) > tune.rivalWalkingSpeed)
    DampAxes(nav->Destination() - transform()->position());
  else
    DampAxes(engine::Vec3(0));

  if (Fight()) {
    // The agent's own turning is off during a fight and is given back on the first frame without
    // one.
    if (nav) nav->SetAngularSpeed(0);
  } else {
    SetBool(IsCombatId(), false);
    SetBool(IsRunningId(), nav && glm::length(nav->Velocity()) > 0);
    if (nav) nav->SetAngularSpeed(tune.rivalTurnSpeed);
  }
}

void EnemyAIMovement::Move(const engine::Vec3& target) { GoTo(target); }
