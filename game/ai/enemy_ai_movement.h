#pragma once
// EnemyAIMovement: a soldier bought at a rival barracks. It waits at its base
// (fetching a weapon if one lies ready), runs to its formation slot when the
// barracks hands it to the leader, then follows the leader at the offset it
// had on arrival, and fights whatever enemy comes within sight.
#include "game/ai/soldier_movement.h"

class EnemyAIMovement : public SoldierMovement {
 public:
  float startAgentSpeed = 0;   ///< [m/s] the agent's speed on the first frame
  float firstAttackRange = 0;  ///< [m] the combat system's sight range on the first frame
  float runSpeed = 0;          ///< [m/s] the leader's agent speed, captured with the offset

  // Sends the agent to `movement`, a point.
  void Move(const engine::Vec3& movement) override;

  const char* TypeName() const override { return "EnemyAIMovement"; }

 protected:
  void Start() override;
  void Update() override;
};
