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

void EnemyHealth::Start() {
  TakeParts();
  isMainChar = CompareTag("PlayerLeader");
}

void EnemyHealth::TakeDamage(int damage) {
  if (!Hit(damage)) return;
  // A rival barracks just vanishes: no blast of its own.
  Die({.isLeader = isMainChar,
       .keepsSquad = isTower,
       .fallSound = playerKilledSound.get(),
       .removeDelay = Tuning().rivalRemoveDelay});
}

void EnemyHealth::Update() {
  if (!HasDiedOut()) return;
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
