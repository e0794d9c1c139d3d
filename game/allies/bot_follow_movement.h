#pragma once
// BotFollowMovement: a soldier of a bot command. It keeps the place around
// its bot leader at which it was made (the spawner puts it on a formation
// slot), walks along when he walks and shoots the closest enemy in sight.
#include "game/ai/soldier_movement.h"

class BotFollowMovement : public SoldierMovement {
 public:
  // Set by the bot spawner; the soldier keeps the offset it had on its first
  // frame of following.
  engine::Transform* LeaderUnitTransform() const { return leaderUnit.get(); }

  void Move(const engine::Vec3& movement) override;

  const char* TypeName() const override { return "BotFollowMovement"; }

 protected:
  void Start() override;
  void Update() override;
};
