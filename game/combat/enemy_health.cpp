#include "game/combat/enemy_health.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/death_helpers.h"

TURF_REGISTER_COMPONENT(EnemyHealth, "EnemyHealth", Health) {
  t.Field("explosion", &EnemyHealth::explosion)
      .Field("playerKilledSound", &EnemyHealth::playerKilledSound)
      .Field("isTower", &EnemyHealth::isTower);
}

namespace {
constexpr float kRemoveDelay = 0.01f;
}

void EnemyHealth::Start() {
  _animator.Reset(GetComponent<engine::Animator>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
  isMainChar = CompareTag("PlayerLeader");
}

void EnemyHealth::TakeDamage(int damage) {
  healthPoints -= damage;
  if (healthPoints > 0 || isKilled) return;

  if (auto* a = agent.get()) a->SetEnabled(false);
  if (isMainChar) {
    if (auto* s = playerKilledSound.get()) s->Play();
  } else if (!isTower) {
    death::LeaveSquad(gameObject());
  }
  engine::Animator* body = _animator.get();
  if (body && body->HasController())
    body->SetTrigger(death::kDeadTrigger);
  else
    engine::Destroy(gameObject(), kRemoveDelay);
  death::MoveToDefaultLayer(gameObject());
  isKilled = true;
}

void EnemyHealth::Update() {
  if (!isKilled || !death::HasPlayedOut(_animator.get())) return;
  if (isMainChar) {
    gameObject()->SetActive(false);
    // Ready to walk again the moment his resurrection switches him back on.
    if (auto* a = agent.get()) a->SetEnabled(true);
  } else if (isTower) {
    gameObject()->SetActive(false);
  } else {
    engine::Destroy(gameObject());
  }
}
