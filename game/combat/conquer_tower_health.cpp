#include "game/combat/conquer_tower_health.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/death_helpers.h"
#include "game/combat/skin_team_color.h"
#include "game/player/character_movement.h"

TURF_REGISTER_COMPONENT(ConquerTowerHealth, "ConquerTowerHealth", Health) {
  t.Field("isMainChar", &ConquerTowerHealth::isMainChar)
      .Field("_characterMovement", &ConquerTowerHealth::_characterMovement)
      .Field("explosion", &ConquerTowerHealth::explosion)
      .Field("playerKilledSound", &ConquerTowerHealth::playerKilledSound)
      .Field("_skinTeamColor", &ConquerTowerHealth::_skinTeamColor);
}

namespace {
constexpr float kRemoveDelay = 0.1f;
}

void ConquerTowerHealth::Start() {
  maxHealth = healthPoints;
  _animator.Reset(GetComponent<engine::Animator>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
}

void ConquerTowerHealth::TakeDamage(int damage) {
  isDamageTaken = true;
  healthPoints -= damage;
  if (healthPoints > 0 || isKilled) return;

  if (!isMainChar) death::MoveToDefaultLayer(gameObject());
  engine::Animator* body = _animator.get();
  if (body && body->HasController()) {
    body->SetTrigger(death::kDeadTrigger);
  } else {
    death::Explode(explosion, gameObject());
    engine::Destroy(gameObject(), kRemoveDelay);
  }
  isKilled = true;
}

void ConquerTowerHealth::Update() {
  if (!isKilled || !death::HasPlayedOut(_animator.get())) return;
  if (auto* looks = _skinTeamColor.get())
    for (auto& look : looks->skins)
      if (auto* g = look.get()) g->SetActive(false);
  gameObject()->SetActive(false);
}
