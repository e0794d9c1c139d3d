#pragma once
// PlayerAIMovement: a soldier of the player's army. At the base it fetches a
// weapon if one lies ready and waits at its home spot; handed to the leader it
// runs to its formation slot; once there it copies the leader's joystick
// movement while near its place beside him, keeps its navigation agent on the
// slot, and fights whatever enemy comes within sight.
#include "game/ai/soldier_movement.h"

namespace engine {
class Component;
}
class LeaderRunSpeed;

class PlayerAIMovement : public SoldierMovement {
 public:
  float speedRunningOnSocket = 20;  ///< [m/s] agent speed while running to and holding the slot

  // The leader's run-speed piece (the boots), looked up once.
  LeaderRunSpeed* HermesBootsHandler() const;

  void Move(const engine::Vec3& movement) override;

  const char* TypeName() const override { return "PlayerAIMovement"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void LookUpBoots();
  void TurnWithMovement();

  engine::Ref<engine::Component> hermesBootsHandler_;  // the component behind the piece
  LeaderRunSpeed* bootsSpeed_ = nullptr;               // valid while hermesBootsHandler_ lives
  bool bootsLookedUp_ = false;
};
