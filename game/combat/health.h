#pragma once
// Health: the abstract base of everything that can be shot (characters,
// barracks, towers, sniper-post soldiers, the cash truck). Damage arrives as
// a positive integer; the derived classes decide how the object dies, through
// the one path below: the parts taken on the first frame, the opening of every
// hit, the death branch and the end of a played-out death.
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "game/combat/combat_tuning.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

class Health : public engine::Behaviour {
 public:
  int healthPoints = 0;   ///< current health; designer-set start value
  bool isKilled = false;  ///< the object has died (once; repair and resurrection clear it)
  engine::Ref<engine::Animator> _animator;  ///< taken on the first frame
  engine::Ref<engine::NavMeshAgent> agent;  ///< taken on the first frame; may be absent
  std::shared_ptr<CombatTuning> tuning;     ///< data/combat.json; none: the defaults

  int HealthPoints() const { return healthPoints; }
  void SetHealthPoints(int v) { healthPoints = v; }
  bool IsKilled() const { return isKilled; }
  void SetIsKilled(bool v) { isKilled = v; }

  virtual void TakeDamage(int damage) = 0;

 protected:
  // What sets one kind of death apart from another.
  struct DeathRules {
    bool stopsAgent = true;   ///< its navigation agent is switched off
    bool leavesLayer = true;  ///< to "Default", where no scan finds it again
    bool isLeader = false;    ///< plays `fallSound` and keeps his place in the squad
    bool keepsSquad = false;  ///< stays under its parent all the same (towers)
    engine::AudioSource* fallSound = nullptr;
    const engine::TemplateRef* explosion = nullptr;  ///< body-less: the blast, if any
    float removeDelay = 0;                           ///< [s] body-less: gone this long after
  };

  const CombatTuning& Tuning() const { return CombatTuning::Of(tuning); }

  // The first frame: the body (animator) and the navigation agent.
  void TakeParts();
  // The opening of every hit: the points drop; true only on the hit that kills.
  bool Hit(int damage);
  // The death branch, run once: agent, layer, squad, then the body plays its
  // death, or a body-less object falls (RemoveBodyless).
  void Die(const DeathRules& rules);
  // Without a body: the blast and the removal. The player's barracks falls its own way.
  virtual void RemoveBodyless(const DeathRules& rules);
  // Killed, and the body's "Death" state has played to its end.
  bool HasDiedOut() const;
};
