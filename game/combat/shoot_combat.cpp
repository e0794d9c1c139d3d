/*
 * Turns a list of colliders into a target and a target into delayed damage. GetClosestEnemy only
 * chooses; Attack caches the target's Health and fires when the cooldown is over, and Land applies
 * the damage after the flight time. The shot carries no target of its own: Land uses whatever
 * Health is cached on arrival, so Attack and Land share _enemyHealth.
 */
#include "game/combat/shoot_combat.h"

#include <cmath>
#include <limits>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(CombatSystem, "CombatSystem", engine::Behaviour) {
  t.Field("damage", &CombatSystem::damage)
      .Field("timeBetweenAttacks", &CombatSystem::timeBetweenAttacks)
      .Field("sightRange", &CombatSystem::sightRange)
      .Field("whatIsEnemy", &CombatSystem::whatIsEnemy)
      .Field("whatIsObstacle", &CombatSystem::whatIsObstacle);
}

TURF_REGISTER_COMPONENT(ShootCombat, "ShootCombat", CombatSystem) {
  t.Field("projectile", &ShootCombat::projectile)
      .Field("particleFireGun", &ShootCombat::particleFireGun)
      .Field("speedOfBullet", &ShootCombat::speedOfBullet)
      .Field("tuning", &ShootCombat::tuning);
}

namespace {
constexpr float kTiny = 0.00001f;

// Counts all children of the parent: a leader alone in his container gives 1 and is not in a
// squad, while one soldier beside him gives 2.
bool InSquad(const engine::Transform* t) { return t->parent() && t->parent()->childCount() > 1; }
}  // namespace

// Uses the layer the object has on the first frame: on layer 3, a mask of 12 (layers 2 and 3)
// becomes 4.
void ShootCombat::Start() {
  // A unit never shoots at its own side, whatever the designer's mask says.
  whatIsEnemy.value &= ~(1u << static_cast<unsigned>(gameObject()->layer()));
  gunAudio.Reset(GetComponent<engine::AudioSource>());
}

void ShootCombat::OnEnable() { EndCooldownIfDue(); }
void ShootCombat::Update() { EndCooldownIfDue(); }

// The cooldown is a deadline rather than a routine: a routine would die with
// the object switched off (a fallen leader) and leave the gun locked for good.
void ShootCombat::EndCooldownIfDue() {
  // A shot at 12.0 s with a cooldown of 1 s frees the gun at the first check at or after 13.0 s.
  if (isAlreadyAttacked && engine::Time::timeAsDouble() >= cooldownEnds_) isAlreadyAttacked = false;
}

engine::Transform* ShootCombat::GetClosestEnemy(std::span<engine::Collider* const> colliders) {
  const CombatTuning& tune = CombatTuning::Of(tuning);
  const engine::Vec3 raise(0, tune.gunHeight, 0);
  const engine::Vec3 own = transform()->position();
  const bool shooterIsLeader = CompareTag("PlayerLeader");
  const bool shooterOnPlayerLayer =
      gameObject()->layer() == engine::LayerMask::NameToLayer("Player");
  engine::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();

  for (engine::Collider* c : colliders) {
    if (!c) continue;
    engine::Transform* candidate = c->transform();
    const bool inSquad = InSquad(candidate);
    if (inSquad && c->CompareTag("PlayerLeader")) continue;  // a leader behind his soldiers

    const engine::Vec3 to = candidate->position() - own;
    const float e = glm::dot(to, to);
    // Squared distances are compared, which keeps the same order without a root. Written as a
    // negation, the test also drops a distance that is not a number.
    if (!(e < bestDistance)) continue;  // the first of equals wins

    bool reachable = true;
    // At almost zero distance there is no direction to divide out, so the candidate counts as
    // reachable without a ray.
    if (std::sqrt(e) > kTiny) {
      // The ray runs at gun height on both ends and slightly past the target: with the default
      // slack, an enemy 10 m away is tested over 10.1 m.
      reachable = !engine::Physics::Raycast(own + raise, to / std::sqrt(e),
                                            std::sqrt(e) + tune.lineOfFireSlack, whatIsObstacle);
    }
    if (reachable) {
      best = candidate;
      isNotReachable_ = false;
      bestDistance = e;
      continue;
    }
    // Tells of the last candidate that got as far as the cover test, which need not be the one
    // returned. For a soldier, a clear enemy at 5 m followed by a covered one at 3 m returns the
    // first with the flag set.
    isNotReachable_ = true;
    // A leader shoots through cover anyway, except the player's leader at a squad.
    if (!shooterIsLeader) continue;
    if (shooterOnPlayerLayer && inSquad) continue;
    best = candidate;
    // A covered pick competes like a clear one, so for a leader a covered enemy at 4 m beats a
    // clear one at 6 m.
    bestDistance = e;
  }
  return best;
}

void ShootCombat::Attack(engine::Transform* target) {
  // Runs before the cooldown check, so the cache follows the target even while the gun waits. An
  // empty cache is looked up again for the same target, which matters after Land has cleared it.
  if (target && (!_enemyHealth || !(previousEnemy == target))) {
    previousEnemy.Reset(target);
    _enemyHealth.Reset(target->gameObject()->GetComponent<Health>());
  }
  // Checked here as well, so a call that comes before this component's own Update in the frame can
  // still fire on time.
  EndCooldownIfDue();
  if (isAlreadyAttacked || !target) return;
  Fire(target);
}

void ShootCombat::Fire(engine::Transform* target) {
  isAlreadyAttacked = true;
  cooldownEnds_ = engine::Time::timeAsDouble() + timeBetweenAttacks;
  const CombatTuning& tune = CombatTuning::Of(tuning);
  const engine::Vec3 raise(0, tune.gunHeight, 0);

  engine::ParticleSystem* flash = particleFireGun.get();
  const engine::Vec3 muzzle =
      flash ? flash->transform()->position() : transform()->position() + raise;
  engine::GameObject* shot =
      projectile ? engine::Instantiate(projectile, muzzle, engine::math::Identity()) : nullptr;
  if (flash) flash->Play();
  if (auto* audio = gunAudio.get()) {
    audio->SetPitch(engine::Random::Range(tune.shotPitchMin, tune.shotPitchMax));
    audio->Play();
  }

  // The shooter or the bullet may be gone before the flight ends, so the callback holds references
  // and tests both instead of keeping raw pointers.
  engine::Ref<ShootCombat> self(this);
  engine::Ref<engine::GameObject> bullet(shot);
  auto arrive = [self, bullet] {
    if (auto* b = bullet.get()) engine::Destroy(b);
    if (auto* s = self.get()) s->Land();
  };
  // The aim point is fixed at firing. A target that walks on is not followed by the projectile,
  // yet still takes the damage, since Land checks no position.
  const engine::Vec3 aim = target->position() + raise;
  if (shot) {
    engine::TweenMove(shot->transform(), aim, speedOfBullet).OnComplete(arrive);
  } else {
    // No projectile look: the hit still lands after the flight time.
    float progress = 0;
    // Serves purely as a timer: the value read is constantly 0 and the value written is dropped,
    // so only the completion after speedOfBullet seconds counts.
    engine::TweenFloat(
        this, [progress] { return progress; }, [](float) {}, 1.0f, speedOfBullet)
        .OnComplete(arrive);
  }
}

void ShootCombat::Land() {
  Health* h = _enemyHealth.get();
  if (!h) return;
  h->TakeDamage(damage);
  // Letting go of a killed target makes further shots in flight land on nothing, unless Attack has
  // cached a Health again by then.
  if (h->IsKilled()) _enemyHealth.Reset();
}
