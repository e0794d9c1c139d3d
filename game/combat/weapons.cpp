/*
 * Passes a weapon look's figures to the combat system when the look is switched on. An enemy's
 * Start activates one look, whose WeaponStatsApplier then hands over damage and cooldown in
 * OnEnable; ProjectileSwitcher does the same for a gun's projectile and its speed. Both push their
 * values only on enabling, so a field changed later has no effect until the next enabling.
 * WeaponsUnitsHandler just lists its child objects.
 */
#include "game/combat/weapons.h"

#include "engine/assets/field_codec.h"
#include "engine/platform/log.h"
#include "game/combat/shoot_combat.h"

TURF_REGISTER_COMPONENT(WeaponStatsApplier, "WeaponStatsApplier", engine::Behaviour) {
  t.Field("_combatSystem", &WeaponStatsApplier::_combatSystem)
      .Field("damage", &WeaponStatsApplier::damage)
      .Field("timeBetweenAttacks", &WeaponStatsApplier::timeBetweenAttacks);
}

TURF_REGISTER_COMPONENT(ProjectileSwitcher, "ProjectileSwitcher", engine::Behaviour) {
  t.Field("_shootCombat", &ProjectileSwitcher::_shootCombat)
      .Field("laserProjectile", &ProjectileSwitcher::laserProjectile)
      .Field("speedOfProjectile", &ProjectileSwitcher::speedOfProjectile);
}

TURF_REGISTER_COMPONENT(EnemyWeaponChoseController, "EnemyWeaponChoseController",
                        engine::Behaviour) {
  t.Field("weapons", &EnemyWeaponChoseController::weapons)
      .Field("numberOfWeapon", &EnemyWeaponChoseController::numberOfWeapon);
}

TURF_REGISTER_COMPONENT(WeaponsUnitsHandler, "WeaponsUnitsHandler", engine::Behaviour) {}

// The cast to int drops the fraction: 50 damage every 0.3 s is 166.67 and becomes 166, while the
// default 0.5 s gives exactly 100.
void WeaponStatsApplier::CalculateDPS() {
  // A zero cooldown would make the figure infinite; such a weapon shows 0.
  damagePerSecond = timeBetweenAttacks > 0
                        ? static_cast<float>(static_cast<int>((1.0f / timeBetweenAttacks) *
                                                              static_cast<float>(damage)))
                        : 0;
}

void WeaponStatsApplier::OnEnable() {
  CombatSystem* combat = _combatSystem.get();
  if (!combat) return;
  CalculateDPS();
  combat->SetDamage(damage);
  combat->SetTimeBetweenAttacks(timeBetweenAttacks);
}

void ProjectileSwitcher::OnEnable() {
  ShootCombat* gun = _shootCombat.get();
  if (!gun) return;
  gun->SetProjectile(laserProjectile);
  gun->SetSpeedOfBullet(speedOfProjectile);
}

void EnemyWeaponChoseController::Start() {
  // A bad index is logged and leaves the looks as they are, rather than reading past the list.
  if (numberOfWeapon < 0 || numberOfWeapon >= static_cast<int>(weapons.size())) {
    engine::LogError("COMBAT: " + gameObject()->name() +
                     ": EnemyWeaponChoseController.numberOfWeapon " +
                     std::to_string(numberOfWeapon) + " is outside its " +
                     std::to_string(weapons.size()) + " weapons");
    return;
  }
  // Only switches the chosen look on; the others are not switched off here, so they must already
  // be inactive for one weapon to show.
  if (auto* look = weapons[static_cast<size_t>(numberOfWeapon)].get())
    look->gameObject()->SetActive(true);
}

void WeaponsUnitsHandler::Start() {
  weapons.clear();
  // A soldier the barracks hands over starts here mid-play: one growth, not one per gun.
  weapons.reserve(static_cast<size_t>(transform()->childCount()));
  for (engine::Transform* child : transform()->children())
    weapons.emplace_back(child->gameObject());
}
