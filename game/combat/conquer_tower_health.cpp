/*
 * Runs the death of a sniper-post soldier on the path shared through Health. A killing hit starts
 * the death, and Update then waits for the body to finish it before hiding him. Whoever brings him
 * back must clear isKilled, or Update hides him again while the finished death state is still
 * current.
 */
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

void ConquerTowerHealth::Start() {
  // Points changed before the first frame, as SkinHPHandler can do, count towards this maximum.
  maxHealth = healthPoints;
  TakeParts();
}

void ConquerTowerHealth::TakeDamage(int damage) {
  isDamageTaken = true;
  if (!Hit(damage)) return;
  // The post's soldier keeps his agent and his post: the post revives him.
  Die({.stopsAgent = false,
       .leavesLayer = !isMainChar,
       .keepsSquad = true,
       .explosion = &explosion,
       .removeDelay = Tuning().towerRemoveDelay});
}

void ConquerTowerHealth::Update() {
  if (!HasDiedOut()) return;
  if (auto* looks = _skinTeamColor.get())
    for (auto& look : looks->skins)
      if (auto* g = look.get()) g->SetActive(false);
  gameObject()->SetActive(false);
}
