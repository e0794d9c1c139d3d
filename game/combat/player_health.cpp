/*
 * Chooses the end of an object on the player's side. The killing hit sends its rules to
 * Health::Die, and from there the way splits: with an animated body, Update waits for the death to
 * play out; without one, RemoveBodyless either starts the barracks' slow fall or falls back on the
 * shared blast and removal.
 */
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

TURF_REGISTER_COMPONENT(PlayerHealth, "PlayerHealth", Health) {
  t.Field("explosion", &PlayerHealth::explosion)
      .Field("playerKilledSound", &PlayerHealth::playerKilledSound)
      .Field("isTower", &PlayerHealth::isTower)
      .Field("isOurBarracks", &PlayerHealth::isOurBarracks);
}

void PlayerHealth::Start() {
  maxHealth = healthPoints;
  TakeParts();
  if (CompareTag("PlayerLeader")) {
    isMainChar = true;
    _characterMovement.Reset(GetComponent<CharacterMovement>());
  }
}

void PlayerHealth::TakeDamage(int damage) {
  isDamageTaken = true;
  if (!Hit(damage)) return;
  // The sound is passed for everyone, but Die plays it only for a leader; the explosion and the
  // delay count only without a body.
  Die({.leavesLayer = !isMainChar,
       .isLeader = isMainChar,
       .keepsSquad = isTower,
       .fallSound = playerKilledSound.get(),
       .explosion = &explosion,
       .removeDelay = Tuning().playerRemoveDelay});
}

void PlayerHealth::RemoveBodyless(const DeathRules& rules) {
  // Reached only when there is no animator with a controller, so a barracks given an animated body
  // would skip the slow fall.
  if (isOurBarracks)
    StartCoroutine(BarracksDestruction());
  else
    Health::RemoveBodyless(rules);
}

void PlayerHealth::Update() {
  if (!HasDiedOut()) return;
  // The leader waits for resurrection and a tower for repair; anyone else is gone.
  if (isMainChar || isTower)
    gameObject()->SetActive(false);
  else
    engine::Destroy(gameObject());
}

engine::Routine PlayerHealth::BarracksDestruction() {
  const CombatTuning& tune = Tuning();
  if (auto* camera = engine::FindObjectOfType<CameraFollowing>()) {
    camera->SetCurrentTarget(transform());
    camera->SetSmoothSpeed(tune.barracksFollowSpeed);
  }
  // The time scale acts on the whole game, and this routine is what restores it, so the object
  // must stay alive and active until the wait is over.
  engine::Time::SetTimeScale(tune.slowMotionScale);
  co_await engine::WaitSeconds{tune.slowMotionSeconds};
  // Restored before the blast, so the explosion and the removal delay run at normal speed.
  engine::Time::SetTimeScale(1.0f);
  death::Explode(explosion, gameObject(), tune.explosionRise);
  engine::Destroy(gameObject(), tune.playerRemoveDelay);
}
