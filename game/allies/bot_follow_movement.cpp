/*
 * Keeps a soldier at a fixed offset from its bot leader and lets it fight on the way. Each frame
 * it scans, sends the agent to its place, feeds the walk blend and then fights or returns to its
 * running pose.
 */
#include "game/allies/bot_follow_movement.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/combat_system.h"

TURF_REGISTER_COMPONENT(BotFollowMovement, "BotFollowMovement", SoldierMovement) {}

void BotFollowMovement::Start() {
  FindParts();
  currentState = AIState::CommandState;
}

void BotFollowMovement::Update() {
  if (IsOwnHealthKilled()) return;
  ScanSight();

  engine::NavMeshAgent* nav = agent.get();
  if (engine::Transform* leader = leaderUnit.get()) {
    if (!isSet) {
      // World-space and taken once: a leader at x 10 and a soldier at 8 give 2, so with the leader
      // at 20 the goal is 18, whichever way he faces.
      offset = leader->position() - transform()->position();
      isSet = true;
    }
    movement = leader->position() - offset;
    Move(movement);
  }

  if (nav && glm::length(nav->Velocity()) > 0.01f)
    DampAxes(nav->Destination() - transform()->position());
  else
    DampAxes(engine::Vec3(0));

  if (Fight()) {
    // Fight turns the soldier toward its enemy, so the agent must not steer the rotation as well.
    if (nav) nav->SetAngularSpeed(0);
  } else {
    SetBool(IsCombatId(), false);
    SetBool(IsRunningId(), nav && glm::length(nav->Velocity()) > 0);
    if (nav) nav->SetAngularSpeed(Tuning().rivalTurnSpeed);
  }
}

void BotFollowMovement::Move(const engine::Vec3& target) { GoTo(target); }
