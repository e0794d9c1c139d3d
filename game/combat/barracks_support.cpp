#include "game/combat/barracks_support.h"

#include "engine/assets/field_codec.h"
#include "engine/core/scene.h"
#include "game/army/barracks.h"
#include "game/combat/health.h"
#include "game/combat/leader_revival.h"

TURF_REGISTER_COMPONENT(LeaderRevival, "LeaderRevival", engine::Behaviour) {}

TURF_REGISTER_COMPONENT(BarracksHPRegenerator, "BarracksHPRegenerator", engine::Behaviour) {}

TURF_REGISTER_COMPONENT(BarracksConsequnce, "BarracksConsequnce", engine::Behaviour) {
  t.Field("unitSpawnController", &BarracksConsequnce::unitSpawnController)
      .Field("_ressurectionController", &BarracksConsequnce::_ressurectionController);
}

namespace {
constexpr int kRegenerationSteps = 150;
constexpr float kRegenerationPeriod = 1.0f;  // [s]
}  // namespace

void BarracksHPRegenerator::Start() {
  health.Reset(GetComponent<Health>());
  if (!health) return;
  maxHealth = health->HealthPoints();
  StartCoroutine(Regenerate());
}

engine::Routine BarracksHPRegenerator::Regenerate() {
  for (;;) {
    co_await engine::WaitSeconds{kRegenerationPeriod};
    Health* h = health.get();
    if (!h) co_return;
    if (h->HealthPoints() < maxHealth)
      h->SetHealthPoints(h->HealthPoints() + maxHealth / kRegenerationSteps);
  }
}

void BarracksConsequnce::OnDestroy() {
  // Leaving the level tears everything down; that is no fall of the barracks.
  if (gameObject()->scene() && gameObject()->scene()->unloading()) return;
  if (auto* barracks = unitSpawnController.get()) barracks->StopBarracksSequence();
  if (auto* revival = _ressurectionController.get()) revival->SetEnabled(false);
}
