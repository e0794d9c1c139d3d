#pragma once
// The small behaviours around a barracks' health: regeneration and the end of
// production when the building is destroyed.
#include <memory>

#include "engine/core/behaviour.h"
#include "game/combat/combat_tuning.h"

class Health;
class LeaderRevival;
class UnitsPurchaseController;

// Heals the barracks by a 150th of its first-frame health every second, so a
// wrecked barracks is whole again in 150 s. A maximum below 150 heals nothing.
// (Steps and period are the tuning file's.)
class BarracksHPRegenerator : public engine::Behaviour {
 public:
  engine::Ref<Health> health;
  int maxHealth = 0;
  std::shared_ptr<CombatTuning> tuning;  ///< data/combat.json; none: the defaults

  const char* TypeName() const override { return "BarracksHPRegenerator"; }

 protected:
  void Start() override;

 private:
  engine::Routine Regenerate();
};

// When the barracks building is destroyed, production stops and the side's
// leader is no longer revived.
class BarracksConsequnce : public engine::Behaviour {
 public:
  engine::Ref<UnitsPurchaseController> unitSpawnController;
  engine::Ref<LeaderRevival> _ressurectionController;

  const char* TypeName() const override { return "BarracksConsequnce"; }

 protected:
  void OnDestroy() override;
};
