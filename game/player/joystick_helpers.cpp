/*
 * Registers two small behaviours with their asset fields: one moves its own object under the HUD
 * once play starts and then disables itself, the other notes its distance from a leader and steers
 * an agent by it.
 */
#include "game/player/joystick_helpers.h"

#include "engine/assets/field_codec.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/virtual_joystick.h"
#include "flow/game_state/ui_manager.h"

TURF_REGISTER_COMPONENT(VariableJoyStickEnabler, "VariableJoyStickEnabler", engine::Behaviour) {
  t.Field("_variableJoystick", &VariableJoyStickEnabler::_variableJoystick)
      .Field("HUD", &VariableJoyStickEnabler::HUD);
}

TURF_REGISTER_COMPONENT(UnitsClampPos, "UnitsClampPos", engine::Behaviour) {
  t.Field("leaderUnit", &UnitsClampPos::leaderUnit);
}

void VariableJoyStickEnabler::Update() {
  if (UIManager::currentState != GameState::Game) return;
  if (engine::Transform* hud = HUD.get()) {
    transform()->SetParent(hud);
    transform()->SetSiblingIndex(1);
  }
  SetEnabled(false);
}

void UnitsClampPos::Start() {
  _navMeshAgent.Reset(GetComponent<engine::NavMeshAgent>());
  firstPos = transform()->position();
  // Points from the unit to the leader. With the leader at x = 10 and the unit at 7 it is 3, so a
  // leader at 15 later sends the unit to 12.
  if (engine::Transform* leader = leaderUnit.get()) offset = leader->position() - firstPos;
}

void UnitsClampPos::Update() {
  engine::Transform* leader = leaderUnit.get();
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (!leader || !agent) return;
  agent->SetDestination(leader->position() - offset);
}
