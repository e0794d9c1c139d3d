#pragma once
// Weapon looks and what they do to a combat system: the figures of a weapon,
// the projectile swap, an enemy's weapon choice and a soldier's holders.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class CombatSystem;
class ShootCombat;

// On a weapon look: switching the look on gives the combat system its figures.
class WeaponStatsApplier : public engine::Behaviour {
 public:
  engine::Ref<CombatSystem> _combatSystem;
  int damage = 50;                  ///< damage per hit
  float timeBetweenAttacks = 0.5f;  ///< [s] [>0]
  float damagePerSecond = 0;        ///< shown by the skin and weapon screens

  float DamagePerSecond() const { return damagePerSecond; }
  // Recomputes DamagePerSecond only.
  void CalculateDPS();

  const char* TypeName() const override { return "WeaponStatsApplier"; }

 protected:
  void OnEnable() override;
};

// Switching it on swaps its gun's projectile for the laser one.
class ProjectileSwitcher : public engine::Behaviour {
 public:
  engine::Ref<ShootCombat> _shootCombat;
  engine::TemplateRef laserProjectile;
  float speedOfProjectile = 0.1f;  ///< [s] flight time

  const char* TypeName() const override { return "ProjectileSwitcher"; }

 protected:
  void OnEnable() override;
};

// An enemy soldier shows weapon look `numberOfWeapon` (set by the unit stats).
class EnemyWeaponChoseController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<WeaponStatsApplier>> weapons;
  int numberOfWeapon = 0;

  int NumberOfWeapon() const { return numberOfWeapon; }
  void SetNumberOfWeapon(int v) { numberOfWeapon = v; }

  const char* TypeName() const override { return "EnemyWeaponChoseController"; }

 protected:
  void Start() override;
};

// A soldier's weapon holders: its children, in order.
class WeaponsUnitsHandler : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> weapons;
  bool isTakenWeapon = false;

  const std::vector<engine::Ref<engine::GameObject>>& Weapons() const { return weapons; }
  bool IsTakenWeapon() const { return isTakenWeapon; }
  void SetIsTakenWeapon(bool v) { isTakenWeapon = v; }

  const char* TypeName() const override { return "WeaponsUnitsHandler"; }

 protected:
  void Start() override;
};
