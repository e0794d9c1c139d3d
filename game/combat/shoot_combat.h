#pragma once
// ShootCombat: picks the closest reachable enemy and fires a visible
// projectile at it on a fixed cooldown; the hit lands when the projectile
// arrives, on the health cached at that moment (so a target that died or
// changed in flight still takes it).
#include <memory>

#include "engine/assets/asset_database.h"
#include "game/combat/combat_system.h"
#include "game/combat/combat_tuning.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

class Health;

class ShootCombat : public CombatSystem {
 public:
  engine::Ref<engine::Transform> previousEnemy;  ///< the target whose health is cached
  bool isAlreadyAttacked = false;                ///< a shot was fired, the cooldown runs
  engine::TemplateRef projectile;
  engine::Ref<engine::ParticleSystem> particleFireGun;  ///< muzzle flash; marks the muzzle
  engine::Ref<Health> _enemyHealth;
  engine::Ref<engine::AudioSource> gunAudio;
  float speedOfBullet = 0.1f;  ///< [s] [>=0] flight time of a projectile (a duration)
  std::shared_ptr<CombatTuning> tuning;  ///< data/combat.json; none: the defaults

  const engine::TemplateRef& Projectile() const { return projectile; }
  void SetProjectile(engine::TemplateRef t) { projectile = std::move(t); }
  float SpeedOfBullet() const { return speedOfBullet; }
  void SetSpeedOfBullet(float v) { speedOfBullet = v; }

  void Attack(engine::Transform* enemy) override;
  engine::Transform* GetClosestEnemy(std::span<engine::Collider* const> colliders) override;

  const char* TypeName() const override { return "ShootCombat"; }

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;

 private:
  void EndCooldownIfDue();
  void Fire(engine::Transform* enemy);
  void Land();

  double cooldownEnds_ = 0;  // [s] game time
};
