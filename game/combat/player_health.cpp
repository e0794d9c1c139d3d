#include "game/combat/player_health.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/death_helpers.h"
#include "game/player/camera_following.h"
#include "game/player/character_movement.h"

TURF_REGISTER_COMPONENT(Health, "Health", engine::Behaviour) {
  t.Field("healthPoints", &Health::healthPoints).Field("isKilled", &Health::isKilled);
}

TURF_REGISTER_COMPONENT(PlayerHealth, "PlayerHealth", Health) {
  t.Field("explosion", &PlayerHealth::explosion)
      .Field("playerKilledSound", &PlayerHealth::playerKilledSound)
      .Field("isTower", &PlayerHealth::isTower)
      .Field("isOurBarracks", &PlayerHealth::isOurBarracks);
}

namespace {
constexpr float kBarracksFollowSpeed = 35.0f;
constexpr float kSlowMotionScale = 0.1f;
constexpr float kSlowMotionSeconds = 0.1f;  // game time: 1 s of real time at 0.1
constexpr float kRemoveDelay = 0.1f;
}  // namespace

void PlayerHealth::Start() {
  maxHealth = healthPoints;
  _animator.Reset(GetComponent<engine::Animator>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
  if (CompareTag("PlayerLeader")) {
    isMainChar = true;
    _characterMovement.Reset(GetComponent<CharacterMovement>());
  }
}

void PlayerHealth::TakeDamage(int damage) {
  isDamageTaken = true;
  healthPoints -= damage;
  if (healthPoints > 0 || isKilled) return;

  if (auto* a = agent.get()) a->SetEnabled(false);
  if (!isMainChar) death::MoveToDefaultLayer(gameObject());
  if (isMainChar) {
    if (auto* s = playerKilledSound.get()) s->Play();
  } else if (!isTower) {
    death::LeaveSquad(gameObject());
  }

  engine::Animator* body = _animator.get();
  if (body && body->HasController()) {
    body->SetTrigger(death::kDeadTrigger);
  } else if (isOurBarracks) {
    StartCoroutine(BarracksDestruction());
  } else {
    death::Explode(explosion, gameObject());
    engine::Destroy(gameObject(), kRemoveDelay);
  }
  isKilled = true;
}

void PlayerHealth::Update() {
  if (!isKilled || !death::HasPlayedOut(_animator.get())) return;
  // The leader waits for resurrection and a tower for repair; anyone else is gone.
  if (isMainChar || isTower)
    gameObject()->SetActive(false);
  else
    engine::Destroy(gameObject());
}

engine::Routine PlayerHealth::BarracksDestruction() {
  if (auto* camera = engine::FindObjectOfType<CameraFollowing>()) {
    camera->SetCurrentTarget(transform());
    camera->SetSmoothSpeed(kBarracksFollowSpeed);
  }
  engine::Time::SetTimeScale(kSlowMotionScale);
  co_await engine::WaitSeconds{kSlowMotionSeconds};
  engine::Time::SetTimeScale(1.0f);
  death::Explode(explosion, gameObject());
  engine::Destroy(gameObject(), kRemoveDelay);
}
