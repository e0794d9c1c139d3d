#pragma once
// Health: the abstract base of everything that can be shot (characters,
// barracks, towers, sniper-post soldiers, the cash truck). Damage arrives as
// a positive integer; the derived classes decide how the object dies.
#include "engine/core/behaviour.h"

class Health : public engine::Behaviour {
 public:
  int healthPoints = 0;   ///< current health; designer-set start value
  bool isKilled = false;  ///< the object has died (once; repair and resurrection clear it)

  int HealthPoints() const { return healthPoints; }
  void SetHealthPoints(int v) { healthPoints = v; }
  bool IsKilled() const { return isKilled; }
  void SetIsKilled(bool v) { isKilled = v; }

  virtual void TakeDamage(int damage) = 0;
};
