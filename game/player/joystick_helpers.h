#pragma once
// Two small companions of the leader's controls: the joystick moving into
// the HUD when play begins, and an agent that keeps its place relative to a
// leader.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class NavMeshAgent;
class VirtualJoystick;
}  // namespace engine

// On the first frame of play its object becomes the HUD's second child; then
// it switches itself off, so the move happens once per level.
class VariableJoyStickEnabler : public engine::Behaviour {
 public:
  engine::Ref<engine::VirtualJoystick> _variableJoystick;
  engine::Ref<engine::Transform> HUD;

  const char* TypeName() const override { return "VariableJoyStickEnabler"; }

 protected:
  void Update() override;
};

// Walks its agent to (leader position - offset), the placement it had at the start.
class UnitsClampPos : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> leaderUnit;
  engine::Vec3 offset{0.0f};
  engine::Vec3 firstPos{0.0f};
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;

  const char* TypeName() const override { return "UnitsClampPos"; }

 protected:
  void Start() override;
  void Update() override;
};
