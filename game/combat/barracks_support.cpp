/*
 * Heals a barracks over time and handles its fall. BarracksHPRegenerator runs an endless routine
 * from Start, and BarracksConsequnce acts when its object is destroyed.
 */
#include "game/combat/barracks_support.h"

#include "engine/assets/field_codec.h"
#include "engine/core/scene.h"
#include "game/army/barracks.h"
#include "game/combat/health.h"
#include "game/combat/leader_revival.h"

TURF_REGISTER_COMPONENT(LeaderRevival, "LeaderRevival", engine::Behaviour) {}

TURF_REGISTER_COMPONENT(BarracksHPRegenerator, "BarracksHPRegenerator", engine::Behaviour) {
  t.Field("tuning", &BarracksHPRegenerator::tuning);
}

TURF_REGISTER_COMPONENT(BarracksConsequnce, "BarracksConsequnce", engine::Behaviour) {
  t.Field("unitSpawnController", &BarracksConsequnce::unitSpawnController)
      .Field("_ressurectionController", &BarracksConsequnce::_ressurectionController);
}

void BarracksHPRegenerator::Start() {
  health.Reset(GetComponent<Health>());
  if (!health) return;
  // The health at the start counts as full, so healing stops once that value is reached.
  maxHealth = health->HealthPoints();
  StartCoroutine(Regenerate());
}

engine::Routine BarracksHPRegenerator::Regenerate() {
  const CombatTuning& tune = CombatTuning::Of(tuning);
  // A file that slipped past its limits must not divide by zero.
  const int steps = tune.regenerationSteps > 0 ? tune.regenerationSteps : 1;
  for (;;) {
    co_await engine::WaitSeconds{tune.regenerationPeriod};
    Health* h = health.get();
    // The Health component may be destroyed during the wait; the routine then ends.
    if (!h) co_return;
    // Each period restores a fixed share of the full health: 100 points in 20 steps give 5 each
    // time.
    if (h->HealthPoints() < maxHealth) h->SetHealthPoints(h->HealthPoints() + maxHealth / steps);
  }
}

void BarracksConsequnce::OnDestroy() {
  // Leaving the level tears everything down; that is no fall of the barracks.
  if (gameObject()->scene() && gameObject()->scene()->unloading()) return;
  // A real fall stops the barracks' sequence and switches off leader revival; either may be unset.
  if (auto* barracks = unitSpawnController.get()) barracks->StopBarracksSequence();
  if (auto* revival = _ressurectionController.get()) revival->SetEnabled(false);
}
