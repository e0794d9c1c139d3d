/*
 * Takes an object from a hit to its removal. Derived classes call TakeParts in Start, then pass
 * each hit to Hit and, when it returns true, call Die with their own rules. Without TakeParts the
 * animator stays unset and the object dies as a body-less one.
 */
#include "game/combat/health.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/death_helpers.h"

TURF_REGISTER_COMPONENT(Health, "Health", engine::Behaviour) {
  t.Field("healthPoints", &Health::healthPoints)
      .Field("isKilled", &Health::isKilled)
      .Field("tuning", &Health::tuning);
}

void Health::TakeParts() {
  _animator.Reset(GetComponent<engine::Animator>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
}

bool Health::Hit(int damage) {
  healthPoints -= damage;
  // With 20 points, a hit of 35 leaves -15 and returns true; a second one leaves -50 but returns
  // false, since isKilled is set by then.
  return healthPoints <= 0 && !isKilled;
}

void Health::Die(const DeathRules& rules) {
  if (rules.stopsAgent)
    if (auto* a = agent.get()) a->SetEnabled(false);
  if (rules.leavesLayer) death::MoveToDefaultLayer(gameObject());
  if (rules.isLeader) {
    if (rules.fallSound) rules.fallSound->Play();
  } else if (!rules.keepsSquad) {
    death::LeaveSquad(gameObject());
  }

  engine::Animator* body = _animator.get();
  if (body && body->HasController())
    body->SetTrigger(death::kDeadTrigger);
  else
    RemoveBodyless(rules);
  isKilled = true;
}

void Health::RemoveBodyless(const DeathRules& rules) {
  if (rules.explosion) death::Explode(*rules.explosion, gameObject(), Tuning().explosionRise);
  engine::Destroy(gameObject(), rules.removeDelay);
}

// Stays false for a body-less object, whose removal RemoveBodyless has already arranged.
bool Health::HasDiedOut() const { return isKilled && death::HasPlayedOut(_animator.get()); }
