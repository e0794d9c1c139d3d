/*
 * Works the guns and the conquerable post of a base. TowerUnitController finds the nearest enemy
 * in sight, turns, attacks and sets the animator flag IsCombat, the one MiniGunRotator waits for.
 * MinometController picks a target near its owner, sends a rocket to that point by tween and deals
 * the damage in the tween's callback, while RocketRotator turns the rocket and HitZoneAnimator
 * pulses a marker sprite. ConquerSniperPostController works while its soldier is dead: sides fill
 * or drain one shared bar, and the winner gets the soldier back on its own layer.
 */
#include "game/base/defence.h"

#include <algorithm>
#include <span>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "flow/game_state/ui_manager.h"
#include "game/base/building_colorizing.h"
#include "game/base/level_table.h"
#include "game/combat/combat_system.h"
#include "game/combat/conquer_tower_health.h"
#include "game/combat/health.h"
#include "game/combat/skin_team_color.h"
#include "game/economy/economy_feedback.h"

TURF_REGISTER_COMPONENT(TowerUnitController, "TowerUnitController", engine::Behaviour) {
  t.Field("_playerHealth", &TowerUnitController::_playerHealth)
      .Field("animator", &TowerUnitController::animator)
      .Field("_combatSystem", &TowerUnitController::_combatSystem)
      .Field("gunMuchineUpSide", &TowerUnitController::gunMuchineUpSide)
      .Field("isGunMachine", &TowerUnitController::isGunMachine)
      .Field("tuning", &TowerUnitController::tuning);
}
TURF_REGISTER_COMPONENT(MiniGunRotator, "MiniGunRotator", engine::Behaviour) {
  t.Field("_animator", &MiniGunRotator::_animator)
      .Field("gunRotator", &MiniGunRotator::gunRotator)
      .Field("tuning", &MiniGunRotator::tuning);
}
TURF_REGISTER_COMPONENT(MiniGunShootingPivot, "MiniGunShootingPivot", engine::Behaviour) {
  t.Field("pivot", &MiniGunShootingPivot::pivot)
      .Field("placeOfPivot", &MiniGunShootingPivot::placeOfPivot);
}
TURF_REGISTER_COMPONENT(MinometController, "MinometController", engine::Behaviour) {
  t.Field("muzzlePos", &MinometController::muzzlePos)
      .Field("rocketBullet", &MinometController::rocketBullet)
      .Field("_layerMask", &MinometController::_layerMask)
      .Field("rocketShot", &MinometController::rocketShot)
      .Field("rocketExplosion", &MinometController::rocketExplosion)
      .Field("_particleSystem", &MinometController::_particleSystem)
      .Field("radiusCircle", &MinometController::radiusCircle)
      .Field("damage", &MinometController::damage)
      .Field("leaderUnit", &MinometController::leaderUnit)
      .Field("radius", &MinometController::radius)
      .Field("timeToFireNextTime", &MinometController::timeToFireNextTime)
      .Field("tuning", &MinometController::tuning);
}
TURF_REGISTER_COMPONENT(RocketRotator, "RocketRotator", engine::Behaviour) {
  t.Field("rocketBody", &RocketRotator::rocketBody)
      .Field("zAxisRotationSpeed", &RocketRotator::zAxisRotationSpeed)
      .Field("smoothSpeedRotation", &RocketRotator::smoothSpeedRotation);
}
TURF_REGISTER_COMPONENT(HitZoneAnimator, "HitZoneAnimator", engine::Behaviour) {
  t.Field("_spriteRenderer", &HitZoneAnimator::_spriteRenderer)
      .Field("_buildingColorizing", &HitZoneAnimator::_buildingColorizing);
}
TURF_REGISTER_COMPONENT(ConquerSniperPostController, "ConquerSniperPostController",
                        engine::Behaviour) {
  t.Field("playerLayer", &ConquerSniperPostController::playerLayer)
      .Field("fillableImage", &ConquerSniperPostController::fillableImage)
      .Field("colors", &ConquerSniperPostController::colors)
      .Field("_materials", &ConquerSniperPostController::_materials)
      .Field("id", &ConquerSniperPostController::id)
      .Field("building", &ConquerSniperPostController::building)
      .Field("conquerSound", &ConquerSniperPostController::conquerSound)
      .Field("_conquerTowerHealth", &ConquerSniperPostController::_conquerTowerHealth)
      .Field("skinTeamColor", &ConquerSniperPostController::skinTeamColor)
      .Field("tuning", &ConquerSniperPostController::tuning);
}

namespace {
int Hash(const char* name) { return engine::Animator::StringToHash(name); }

// Turns t part of the way to face target. The factor is a share of the remaining turn, so callers
// pass rate times deltaTime: rate 9 in a 0.02 s frame gives 0.18. A target at t's own position has
// no direction, and the rotation is left as it is.
void TurnToward(engine::Transform* t, const engine::Vec3& target, float factor) {
  const engine::Vec3 to = target - t->position();
  if (glm::length(to) <= 1e-5f) return;
  t->SetRotation(engine::math::Lerp(t->rotation(), engine::math::LookRotation(glm::normalize(to)),
                                    factor));
}
}  // namespace

// [SECTION] tower gunner

engine::Animator* TowerUnitController::Animator() const { return animator.get(); }

void TowerUnitController::Awake() {
  if (!_playerHealth) _playerHealth.Reset(GetComponent<Health>());
  if (!_combatSystem) _combatSystem.Reset(GetComponent<CombatSystem>());
  if (!animator) animator.Reset(GetComponentInChildren<engine::Animator>(true));
}

void TowerUnitController::Update() {
  static const int isRunning = Hash("IsRunning"), isCombat = Hash("IsCombat"),
                   velocityZ = Hash("VelocityZ"), velocityX = Hash("VelocityX");
  engine::Animator* a = animator.get();
  // Tested before health and sight, so the gunner stops attacking as soon as the level is
  // complete. The velocities are damped and take repeated calls to reach zero, so this branch runs
  // on each frame.
  if (UIManager::currentState == GameState::LevelComplete) {
    if (a) {
      a->SetBool(isRunning, false);
      a->SetBool(isCombat, false);
      a->SetFloat(velocityZ, 0, 0.1f, engine::Time::deltaTime());
      a->SetFloat(velocityX, 0, 0.1f, engine::Time::deltaTime());
    }
    return;
  }
  const Health* health = _playerHealth.get();
  CombatSystem* combat = _combatSystem.get();
  if ((health && health->IsKilled()) || !combat) return;
  const engine::Vec3 at = transform()->position();
  combat->SetIsEnemyInSightRange(
      engine::Physics::CheckSphere(at, combat->SightRange(), combat->WhatIsEnemy()));
  if (!combat->IsEnemyInSightRange()) {
    if (a) {
      a->SetBool(isCombat, false);
      a->SetBool(isRunning, false);
    }
    return;
  }
  const int n = engine::Physics::OverlapSphereNonAlloc(at, combat->SightRange(), seen_,
                                                       combat->WhatIsEnemy());
  // seen_ can hold entries from earlier frames past n, so the span ends at n and the choice is
  // made among this frame's hits.
  combat->SetEnemy(combat->GetClosestEnemy(
      std::span<engine::Collider* const>(seen_.data(), static_cast<size_t>(n))));
  if (engine::Transform* target = combat->Enemy()) {
    engine::Transform* turning = isGunMachine && gunMuchineUpSide ? gunMuchineUpSide.get()
                                                                  : transform();
    TurnToward(turning, target->position(), BaseTuning::Of(tuning).towerTurnRate * engine::Time::deltaTime());
    combat->Attack(target);
  }
  if (a) a->SetBool(isCombat, true);
}

void MiniGunRotator::Update() {
  static const int isCombat = Hash("IsCombat");
  const engine::Animator* a = _animator.get();
  engine::Transform* barrel = gunRotator.get();
  if (!a || !barrel || !a->GetBool(isCombat)) return;
  // Multiplying on the right spins the barrel about its own z axis, whatever way the gun points.
  // At 650 degrees a second a 0.02 s frame adds 13 degrees.
  barrel->SetLocalRotation(barrel->localRotation() *
                           engine::math::Euler(0, 0, BaseTuning::Of(tuning).barrelSpin * engine::Time::deltaTime()));
}

void MiniGunShootingPivot::OnEnable() {
  engine::Transform* p = pivot.get();
  engine::Transform* place = placeOfPivot.get();
  if (!p || !place) return;
  firstPos = p->position();
  p->SetPosition(place->position());
}

void MiniGunShootingPivot::OnDisable() {
  if (engine::Transform* p = pivot.get()) p->SetPosition(firstPos);
}

// [SECTION] mortar

void MinometController::Start() {
  // Clears the bit of the mortar's own layer, so that layer is neither aimed at nor caught in the
  // blast: on layer 3, mask 0b11000 becomes 0b10000. The layer is read once, so it has to be set
  // before Start.
  _layerMask = engine::LayerMask(_layerMask.value & ~(1u << gameObject()->layer()));
  if (engine::GameObject* owner = leaderUnit.get()) leadersHealth.Reset(owner->GetComponent<Health>());
}

// Without an owner, or with an inactive one, the mortar holds its fire; an owner with no Health
// counts as alive. Update relies on a true result to use leaderUnit unchecked.
bool MinometController::OwnerAlive() const {
  const engine::GameObject* owner = leaderUnit.get();
  if (!owner || !owner->activeInHierarchy()) return false;
  const Health* health = leadersHealth.get();
  return !health || !health->IsKilled();
}

void MinometController::Update() {
  time += engine::Time::deltaTime();
  // A fallen owner holds the fire; a resurrected one has his mortar back.
  if (time <= timeToFireNextTime || !OwnerAlive()) return;
  // The search is centred on the owner, not on the mortar, so the mortar fires at what is near
  // him. An empty search leaves the clock running and is tried again on the next frame.
  auto candidates = engine::Physics::OverlapSphere(leaderUnit->transform()->position(), radius,
                                                   _layerMask);
  if (candidates.empty()) return;
  // The clock restarts before the range test, so a pick closer than mortarMinRange uses up the
  // turn and the next try comes after another full timeToFireNextTime.
  time = 0;
  engine::Collider* chosen =
      candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  enemy.Reset(chosen);
  const engine::Vec3 impact = chosen->transform()->position();
  if (engine::math::Distance(impact, transform()->position()) < BaseTuning::Of(tuning).mortarMinRange) return;
  Fire(impact);
}

void MinometController::Fire(engine::Vec3 impact) {
  if (!rocketBullet) return;
  const engine::Vec3 from = muzzlePos ? muzzlePos->position() : transform()->position();
  engine::GameObject* rocket = engine::Instantiate(rocketBullet, from, engine::Quat(1, 0, 0, 0));
  if (!rocket) return;
  ++rocketsFired;
  if (engine::SpriteRenderer* marker = radiusCircle.get()) {
    marker->transform()->SetPosition(impact + engine::Vec3(0, 0.35f, 1));
    marker->gameObject()->SetActive(true);
  }
  if (RocketRotator* nose = rocket->GetComponent<RocketRotator>()) nose->SetHitZone(impact);
  const BaseTuning& tune = BaseTuning::Of(tuning);
  if (engine::AudioSource* shot = rocketShot.get()) shot->PlayDelayed(tune.rocketLaunchDelay);
  // Flight time comes from the distance between mortar and impact: 50 m at the default 25 m/s
  // takes 2 s, and with the 0.5 s delay the rocket lands 2.5 s after Fire. The speed must be above
  // zero, as it is the divisor.
  const float flight = engine::math::Distance(transform()->position(), impact) / tune.rocketSpeed;
  engine::Ref<MinometController> self(this);
  engine::Ref<engine::GameObject> body(rocket);
  engine::TweenJump(rocket->transform(), impact + engine::Vec3(0, 1.25f, 0), tune.rocketArc, 1, flight)
      .SetEase(engine::Ease::Linear)
      .SetDelay(tune.rocketLaunchDelay)
      .OnComplete([self, body, impact] {
        if (body) engine::Destroy(body.get());
        // The mortar, its marker or its effect may be gone by the landing.
        if (!self) return;
        MinometController& m = *self.get();
        // The blast reaches half the search radius: with radius 12, 6 m around the impact. The
        // point is the one given to Fire, not the target's present place.
        m.hitColliders = engine::Physics::OverlapSphere(impact, m.radius * 0.5f, m._layerMask);
        // Victims are gathered before any is hurt, and each handle is tested again, in case one
        // TakeDamage removes another object on the list.
        std::vector<engine::Ref<Health>> struck;
        for (engine::Collider* c : m.hitColliders)
          if (Health* h = c->GetComponent<Health>()) struck.emplace_back(h);
        for (auto& h : struck)
          if (h) h->TakeDamage(m.damage);
        m.hitColliders.clear();
        if (engine::SpriteRenderer* marker = m.radiusCircle.get())
          marker->gameObject()->SetActive(false);
        if (engine::ParticleSystem* blast = m._particleSystem.get()) {
          blast->transform()->SetPosition(impact + engine::Vec3(0, 1.5f, 0));
          blast->Play();
        }
        if (engine::AudioSource* bang = m.rocketExplosion.get()) bang->Play();
      });
}

void RocketRotator::Update() {
  engine::Transform* t = transform();
  const engine::Vec3 aim = hitZone + engine::Vec3(0, 2.1f, 0.55f);
  TurnToward(t, aim, smoothSpeedRotation * engine::Time::deltaTime());
  if (engine::Transform* body = rocketBody.get())
    body->SetLocalRotation(body->localRotation() * engine::math::Euler(0, 0, zAxisRotationSpeed));
}

void HitZoneAnimator::Start() {
  engine::SpriteRenderer* sprite = _spriteRenderer.get();
  if (!sprite) return;
  const BuildingColorizing* paint = _buildingColorizing.get();
  const engine::Material* side = paint ? paint->SideMaterial() : nullptr;
  // The side colour goes on before `full` is read, because the pulse is built from it: a red of 1
  // swings down to 0.5 and back.
  if (side) sprite->color = side->color;
  const engine::Color full = sprite->color;
  const engine::Color half{full.r * 0.5f, full.g * 0.5f, full.b * 0.5f, 1};
  engine::Ref<engine::SpriteRenderer> ref(sprite);
  // Runs without end between full and half colour; the handle in both lambdas lets the tween go on
  // without touching a destroyed sprite.
  engine::TweenColor(
      sprite, [ref] { return ref ? ref->color : engine::Color{}; },
      [ref](engine::Color c) {
        if (ref) ref->color = c;
      },
      half, kPulse)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
  // Hidden until something shows it; a mortar whose radiusCircle is this sprite does so in Fire
  // and hides it again at the landing.
  sprite->gameObject()->SetActive(false);
}

// [SECTION] sniper post

void ConquerSniperPostController::Awake() {
  const char* names[4] = {"Player", "EnemyLayer", "EnemyLayer 2", "EnemyLayer 3"};
  for (size_t i = 0; i < layers.size(); ++i) layers[i] = engine::LayerMask::NameToLayer(names[i]);
  isPlayerIn.assign(playerLayer.size(), false);
  if (ConquerTowerHealth* soldier = _conquerTowerHealth.get()) {
    _combatSystem.Reset(soldier->GetComponent<CombatSystem>());
    // The soldier's mask as set up, read before any Revive changes it; each revival starts from
    // this copy, so a layer taken out for an earlier side comes back.
    if (CombatSystem* combat = _combatSystem.get()) baseLayerMask = combat->WhatIsEnemy();
  }
}

void ConquerSniperPostController::Start() {
  if (ConquerTowerHealth* soldier = _conquerTowerHealth.get()) {
    unitAnimator.Reset(soldier->GetComponentInChildren<engine::Animator>(true));
    startHealthPoints = soldier->HealthPoints();
  }
  if (engine::MeshRenderer* b = building.get()) defaultBuildingColor = b->material().color;
}

engine::Image* ConquerSniperPostController::FillableImage() const { return fillableImage.get(); }

float ConquerSniperPostController::Fill() const {
  const engine::Image* bar = fillableImage.get();
  return bar ? bar->FillAmount() : 0;
}

void ConquerSniperPostController::SetFill(float v) {
  if (engine::Image* bar = fillableImage.get()) bar->SetFillAmount(std::clamp(v, 0.0f, 1.0f));
}

// Runs the contest for the post. One side alone inside drains a rival's progress and then fills
// its own; two or more sides freeze the bar; an empty zone drains a bar not yet conquered. At the
// default rates, another side's full bar takes about 1.65 s to empty and the new one about 1 s to
// fill.
void ConquerSniperPostController::Update() {
  const ConquerTowerHealth* soldier = _conquerTowerHealth.get();
  if (!soldier || !soldier->IsKilled()) return;
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 half = transform()->lossyScale() / kZoneScaleDivisor;
  numberOfCommands = 0;
  int lone = -1;
  for (size_t i = 0; i < playerLayer.size(); ++i) {
    isPlayerIn[i] = engine::Physics::CheckBox(transform()->position(), half,
                                              engine::Quat(1, 0, 0, 0), playerLayer[i]);
    if (isPlayerIn[i]) {
      ++numberOfCommands;
      lone = static_cast<int>(i);
    }
  }
  if (numberOfCommands == 1) {
    id = lone;
    // previousId is the side that last emptied the bar and changes only when that happens, so a
    // different lone side has to drain what is left before it can fill.
    if (id != previousId && Fill() > 0) {
      isAllowedToPlay = true;
      isUp = false;
      SetFill(Fill() - BaseTuning::Of(tuning).postDrainRate * dt);
      if (Fill() <= 0.01f) {
        SetFill(0);
        isUp = true;
        isConquered = false;
        previousId = id;
        if (id != kNeutralSide)
          if (engine::MeshRenderer* b = building.get()) {
            engine::Ref<engine::MeshRenderer> ref(b);
            engine::TweenColor(
                b, [ref] { return ref ? ref->material().color : engine::Color{}; },
                [ref](engine::Color c) {
                  if (ref) ref->SetColor(c);
                },
                defaultBuildingColor, 0.35f);
          }
      }
    } else {
      if (id != previousId) isAllowedToPlay = true;
      isUp = true;
      if (id >= 0 && id < static_cast<int>(colors.size())) {
        if (engine::Image* bar = fillableImage.get()) bar->color = colors[static_cast<size_t>(id)];
        if (id != kNeutralSide) SetFill(Fill() + BaseTuning::Of(tuning).postFillRate * dt);
        if (Fill() >= 0.99f) {
          isConquered = true;
          const engine::AudioSource* sound = conquerSound.get();
          // isAllowedToPlay lets the block run once per conquest. While the sound is still playing
          // the latch stays set and the block is tried on later frames. Clearing isSpawned here is
          // what allows Revive to act, so a holder's soldier who falls again stays down until
          // another side has begun to contest the bar.
          if (isAllowedToPlay && !(sound && sound->isPlaying())) {
            isAllowedToPlay = false;
            if (engine::AudioSource* s = conquerSound.get()) s->Play();
            if (id == 0) EconomyFeedback::Success();
            isSpawned = false;
          }
          if (id != kNeutralSide && id < static_cast<int>(_materials.size()))
            if (engine::MeshRenderer* b = building.get())
              for (auto& slot : b->materials) slot = _materials[static_cast<size_t>(id)];
        }
      }
    }
  } else if (numberOfCommands == 0 && !isConquered && Fill() > 0.01f) {
    // A half-filled bar left alone at the default 0.25 a second runs out in about 2 s; a conquered
    // one keeps its fill.
    SetFill(Fill() - BaseTuning::Of(tuning).postIdleDrain * dt);
  }
  // Called each frame, not just on conquest, because the dead soldier's object may still be active
  // then and Revive has to wait.
  Revive();
}

void ConquerSniperPostController::Revive() {
  ConquerTowerHealth* soldier = _conquerTowerHealth.get();
  if (!isConquered || !soldier || isSpawned || id == kNeutralSide) return;
  if (soldier->gameObject()->activeSelf()) return;  // his death is still playing
  if (id < 0 || id >= static_cast<int>(layers.size()) || layers[static_cast<size_t>(id)] < 0) return;
  static const int ressurected = Hash("IsRessurected");
  isSpawned = true;
  // Once he is no longer killed, Update returns at the top until his next death.
  soldier->SetIsKilled(false);
  // The new side's bit is taken from the original mask: with layers 8 to 11 as enemies and a
  // winner on layer 9, he fights 8, 10 and 11.
  if (CombatSystem* combat = _combatSystem.get())
    combat->SetWhatIsEnemy(engine::LayerMask(baseLayerMask.value & ~(1u << layers[static_cast<size_t>(id)])));
  soldier->gameObject()->SetLayer(layers[static_cast<size_t>(id)]);
  engine::Animator* a = unitAnimator.get();
  if (a) a->SetBool(ressurected, true);
  soldier->SetHealthPoints(startHealthPoints);
  soldier->gameObject()->SetActive(true);
  if (SkinTeamColor* looks = skinTeamColor.get()) {
    const auto& skins = looks->Skins();
    const int shown = ClampToTable(id, skins.size());
    for (size_t s = 0; s < skins.size(); ++s)
      if (engine::GameObject* g = skins[s].get()) g->SetActive(static_cast<int>(s) == shown);
  }
  if (a) a->SetBool(ressurected, false);
}
