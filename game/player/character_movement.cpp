/*
 * Drives the leader from the joystick. Each frame Update moves him, feeds the animator and then
 * either faces and attacks an enemy in sight or turns him towards his walk; a finished level or
 * his death cuts this short. The looks for enemies run on every interval-th frame, and
 * CombatSystem holds their result for the frames between. LeadersMovement publishes the raw stick
 * vector as a static.
 */
#include "game/player/character_movement.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/virtual_joystick.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/combat_system.h"
#include "game/combat/player_health.h"

TURF_REGISTER_COMPONENT(MovementCotroller, "MovementCotroller", engine::Behaviour) {
  t.Field("speed", &MovementCotroller::speed)
      .Field("rotateSpeed", &MovementCotroller::rotateSpeed)
      .Field("startPos", &MovementCotroller::startPos)
      .Field("unitsPoint", &MovementCotroller::unitsPoint)
      .Field("weaponPlace", &MovementCotroller::weaponPlace);
}

TURF_REGISTER_COMPONENT(CharacterMovement, "CharacterMovement", MovementCotroller) {
  t.Field("variableJoystick", &CharacterMovement::variableJoystick)
      .Field("interval", &CharacterMovement::interval, {1, 3600})  ///< [frames] [1..3600]
      .Field("tuning", &CharacterMovement::tuning);
}

TURF_STATIC_RESET({ CharacterMovement::LeadersMovement = engine::Vec3(0.0f); });

namespace {
constexpr float kTiny = 0.00001f;

const int kIsCombat = engine::Animator::StringToHash("IsCombat");
const int kIsRunning = engine::Animator::StringToHash("IsRunning");
const int kVelocityZ = engine::Animator::StringToHash("VelocityZ");
const int kVelocityX = engine::Animator::StringToHash("VelocityX");

engine::Vec3 NormalizedOrZero(const engine::Vec3& v) {
  float len = glm::length(v);
  return len <= kTiny ? engine::Vec3(0.0f) : v / len;
}
}  // namespace

void CharacterMovement::Awake() { animator.Reset(GetComponent<engine::Animator>()); }

// Any of these components may be missing; Update and Move test each before use.
void CharacterMovement::Start() {
  characterController.Reset(GetComponent<engine::CharacterController>());
  _playerHealth.Reset(GetComponent<PlayerHealth>());
  _combatSystem.Reset(GetComponent<CombatSystem>());
  LeadersMovement = engine::Vec3(0.0f);
}

void CharacterMovement::Move(const engine::Vec3& movement) {
  // Written as a negation so that a vector that is not a number is turned away as well as a zero
  // one.
  if (!(glm::length(movement) > 0)) return;
  // The vector is not normalized, so a stick pushed halfway walks at half speed: with speed 4 and
  // the stick at 0.5 he makes 2 m/s.
  if (auto* mover = characterController.get())
    mover->Move(movement * speed * engine::Time::deltaTime());
}

void CharacterMovement::Update() {
  const float dt = engine::Time::deltaTime();
  if (UIManager::currentState == GameState::LevelComplete ||
      UIManager::currentState == GameState::LevelFailed) {
    SettleAfterLevel(dt);
    return;
  }
  if (auto* health = _playerHealth.get(); health && health->IsKilled()) return;

  CombatSystem* combat = _combatSystem.get();
  // Taken once, so the sight check and the search for the closest enemy fall in the same frame,
  // and both use the position from before this frame's step.
  const bool scanFrame = engine::Time::IsEveryNthFrame(interval);
  const engine::Vec3 own = transform()->position();
  if (combat && scanFrame)
    combat->SetIsEnemyInSightRange(
        engine::Physics::CheckSphere(own, combat->SightRange(), combat->WhatIsEnemy()));

  engine::Vec3 m(0.0f);
  if (auto* stick = variableJoystick.get())
    m = engine::math::Right() * stick->Horizontal() + engine::math::Forward() * stick->Vertical();
  LeadersMovement = m;
  Move(m);

  const engine::Vec3 n = NormalizedOrZero(m);
  engine::Animator* anim = animator.get();
  if (anim) {
    const float damp = PlayerTuning::Of(tuning).axisDampTime;
    // The walk is split along his own axes because in combat he faces the enemy, not his path:
    // walking straight to his right aims for VelocityX 1 and VelocityZ 0.
    anim->SetFloat(kVelocityZ, glm::dot(n, transform()->forward()), damp, dt);
    anim->SetFloat(kVelocityX, glm::dot(n, transform()->right()), damp, dt);
  }

  if (combat && combat->IsEnemyInSightRange()) {
    if (scanFrame) {
      std::vector<engine::Collider*> near =
          engine::Physics::OverlapSphere(own, combat->SightRange(), combat->WhatIsEnemy());
      combat->SetEnemy(combat->GetClosestEnemy(near));
    }
    // The sight flag can be set while no enemy is held; he then takes the combat pose without
    // turning or attacking.
    if (engine::Transform* enemy = combat->Enemy()) {
      FaceEnemy(enemy, dt);
      combat->Attack(enemy);
    }
    if (anim) anim->SetBool(kIsCombat, true);
    return;  // in combat he does not turn with his walk
  }

  if (anim) {
    anim->SetBool(kIsCombat, false);
    anim->SetBool(kIsRunning, glm::length(m) > 0);
  }
  FaceWalk(n, dt);
}

// Runs every frame once the level has ended, so the damped walk values can run down to zero
// instead of snapping.
void CharacterMovement::SettleAfterLevel(float dt) {
  engine::Animator* anim = animator.get();
  if (!anim) return;
  // Rare branch: the names are looked up here rather than kept as ids.
  anim->SetBool("IsRunning", false);
  anim->SetBool("IsCombat", false);
  const float damp = PlayerTuning::Of(tuning).axisDampTime;
  anim->SetFloat("VelocityZ", 0.0f, damp, dt);
  anim->SetFloat("VelocityX", 0.0f, damp, dt);
}

void CharacterMovement::FaceEnemy(const engine::Transform* enemy, float dt) {
  const engine::Vec3 d = NormalizedOrZero(enemy->position() - transform()->position());
  if (d == engine::Vec3(0.0f)) return;  // standing on him: no way to face
  const float rate = PlayerTuning::Of(tuning).faceEnemyRate;
  // Turns a share of the way each frame; the clamp keeps a long frame from turning him past the
  // enemy.
  transform()->SetRotation(engine::math::Lerp(transform()->rotation(),
                                              engine::math::LookRotation(d),
                                              engine::math::Clamp01(rate * dt)));
}

void CharacterMovement::FaceWalk(const engine::Vec3& n, float dt) {
  if (n == engine::Vec3(0.0f)) return;  // at rest the facing stays
  const float x = engine::math::Clamp01(rotateSpeed * dt);
  // Smoothstep of the frame's share, which makes small shares smaller still: with rotateSpeed 10
  // and a 0.02 s frame, x is 0.2 and t is 0.104.
  const float t = x * x * (3.0f - 2.0f * x);
  const engine::Vec3 f = transform()->forward();
  const engine::Vec3 blended = f + (n - f) * t;
  // Turning straight back, the two directions cancel out when t is 0.5; the facing then stays as
  // it is for that frame.
  if (glm::length(blended) > kTiny) transform()->SetForward(blended);
}
