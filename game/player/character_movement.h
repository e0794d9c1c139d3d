#pragma once
// CharacterMovement: the player's leader, walked by the on-screen joystick.
// He turns toward where he walks until an enemy is in sight; then he faces
// the closest enemy and shoots it while still walking (strafing). His joystick
// vector is published in LeadersMovement for the soldiers who follow him.
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "game/player/movement_cotroller.h"
#include "game/player/player_tuning.h"

namespace engine {
class Animator;
class CharacterController;
class VirtualJoystick;
}  // namespace engine

class CombatSystem;
class PlayerHealth;

class CharacterMovement : public MovementCotroller {
 public:
  engine::Ref<engine::VirtualJoystick> variableJoystick;
  engine::Ref<engine::Animator> animator;  ///< taken on creation
  engine::Ref<engine::CharacterController> characterController;
  engine::Ref<PlayerHealth> _playerHealth;
  engine::Ref<CombatSystem> _combatSystem;
  int interval = 3;  ///< [frames] [>0] enemy scans run on frames that are a multiple of it
  std::shared_ptr<PlayerTuning> tuning;  ///< data/player.json; none: the defaults

  // The leader's raw joystick vector of the current frame.
  static inline engine::Vec3 LeadersMovement{0.0f};

  engine::Animator* Animator() const { return animator.get(); }
  void SetAnimator(engine::Animator* a) { animator.Reset(a); }

  void Move(const engine::Vec3& movement) override;

  const char* TypeName() const override { return "CharacterMovement"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SettleAfterLevel(float dt);
  void FaceEnemy(const engine::Transform* enemy, float dt);
  void FaceWalk(const engine::Vec3& direction, float dt);
};
