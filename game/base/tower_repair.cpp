/*
 * Sells the repair of a fallen tower and shows or hides the tower's body, two jobs joined only by
 * the killed flag of a Health. The repair zone starts locked unless that flag is set;
 * CheckAvailability, also run from LockedFrame, opens it once the tower has fallen. A paid price
 * leads to Purchased, where RepairTower clears the flag, restores the tower and locks the zone
 * again. The body's component polls the flag each frame, so it needs no call from the zone to
 * collapse or stand up.
 */
#include "game/base/tower_repair.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "game/combat/health.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(TowerRepairController, "TowerRepairController", PurchaseZone) {
  t.Field("sniperTower", &TowerRepairController::sniperTower)
      .Field("sniperHealth", &TowerRepairController::sniperHealth);
}

TURF_REGISTER_COMPONENT(TowerRendererToggler, "TowerRendererToggler", engine::Behaviour) {
  t.Field("_health", &TowerRendererToggler::_health)
      .Field("_particleSystem", &TowerRendererToggler::_particleSystem)
      .Field("fire", &TowerRendererToggler::fire);
}

namespace {
int IsRessurectedId() {
  static const int id = engine::Animator::StringToHash("IsRessurected");
  return id;
}
}  // namespace

// [SECTION] repair zone

Health* TowerRepairController::SniperHealth() const { return sniperHealth.get(); }

bool TowerRepairController::IsTowerDestroyed() const {
  const Health* health = sniperHealth.get();
  return !health || health->IsKilled();
}

// SetUpForSale opens the zone, so CheckAvailability has to come after it to shut the zone again
// while there is nothing to repair.
void TowerRepairController::Awake() {
  SetUpForSale();
  CheckAvailability();
  if (Health* health = sniperHealth.get())
    animator.Reset(health->GetComponent<engine::Animator>());
}

// Remembers the layer and hit points before any fall, because RepairTower writes exactly these two
// values back.
void TowerRepairController::Start() {
  PurchaseZone::Start();
  if (Health* health = sniperHealth.get()) {
    layer = health->gameObject()->layer();
    startHealthPoints = health->HealthPoints();
  }
}

void TowerRepairController::ShowVisuals(bool shown) {
  if (engine::AudioSource* visuals = audio.get()) visuals->gameObject()->SetActive(shown);
}

// The only way from locked to open: the tower must be set and active in the scene, and its health
// present and killed. Any other state locks the zone and hides its visuals.
void TowerRepairController::CheckAvailability() {
  const engine::GameObject* tower = sniperTower.get();
  const Health* health = sniperHealth.get();
  // Not bought, standing, or with nothing to repair: the zone stays shut.
  if (!tower || !tower->activeInHierarchy() || !health || !health->IsKilled()) {
    isLockedUpgrading = true;
    ShowVisuals(false);
    return;
  }
  isLockedUpgrading = false;
  ShowVisuals(true);
  // HasMoreToSell is the negation of this flag, so clearing it lets the same zone sell another
  // repair after an earlier one.
  isBoughtHouse = false;
}

void TowerRepairController::Purchased() {
  isBoughtHouse = true;
  RepairTower();
  if (engine::AudioSource* sound = audio.get()) sound->Play();
  SuccessPulse();
  // Ends the payment routine along with the zone's other routines. It must run before ShowRevival
  // is started, or it would stop that one too.
  StopAllCoroutines();
  paymentRoutine = {};
  MoneyManager* wallet = _moneyManager.get();
  if (!wallet) return;
  // Holds the leader where he stands while the tower rises.
  engine::Ref<TowerRepairController> self(this);
  engine::Transform* leader = wallet->transform();
  // A move to the place where the leader already is, lasting 0.1 s; its completion starts the
  // revival pose. The zone may be gone or switched off by then, so the callback checks both first.
  engine::TweenMove(leader, leader->position(), 0.1f).OnComplete([self] {
    if (self && self->gameObject()->activeInHierarchy()) self->StartCoroutine(self->ShowRevival());
  });
}

// Undoes the fall on the health's object and readies the zone for the next one: full price, empty
// ring, locked. Without a health only the zone's own part is done.
void TowerRepairController::RepairTower() {
  engine::Animator* a = animator.get();
  if (a) a->SetBool(IsRessurectedId(), true);
  if (Health* health = sniperHealth.get()) {
    health->SetIsKilled(false);
    health->gameObject()->SetLayer(layer);
    health->SetHealthPoints(startHealthPoints);
    health->gameObject()->SetActive(true);
  }
  if (a) a->SetBool(IsRessurectedId(), false);
  RestartPrice();
  isReadyToPress = false;
  // The next fall opens a fresh visit, even to a leader who never left.
  isUpgrading = false;
  velocity = 1;
  isLockedUpgrading = true;
}

engine::Routine TowerRepairController::ShowRevival() {
  if (engine::Animator* a = animator.get()) a->SetBool(IsRessurectedId(), true);
  co_await engine::WaitSeconds{kRevivalShow};
  if (engine::Animator* a = animator.get()) a->SetBool(IsRessurectedId(), false);
}

// [SECTION] tower body

void TowerRendererToggler::Start() {
  if (!_renderer) _renderer.Reset(GetComponent<engine::Renderer>());
  if (!_collider) _collider.Reset(GetComponent<engine::Collider>());
  parts_.clear();
  // With a renderer of its own the body needs no parts, and ShowBody then finds parts_ empty.
  if (_renderer) return;
  for (engine::Renderer* part : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    parts_.emplace_back(part);
}

void TowerRendererToggler::ShowBody(bool shown) {
  if (engine::Renderer* body = _renderer.get()) body->SetEnabled(shown);
  for (auto& part : parts_)
    if (engine::Renderer* r = part.get()) r->SetEnabled(shown);
  if (engine::Collider* solid = _collider.get()) solid->SetEnabled(shown);
}

void TowerRendererToggler::Update() {
  const Health* health = _health.get();
  if (!health) return;
  if (health->IsKilled()) {
    time += engine::Time::deltaTime();
    // isDisabled lets the collapse run once per fall. With frames of 0.5 s the sixth brings time
    // to exactly 3.0, which is not enough; the seventh, at 3.5, plays the particles and hides the
    // body.
    if (time > kCollapseDelay && !isDisabled) {
      isDisabled = true;
      if (engine::ParticleSystem* collapse = _particleSystem.get()) collapse->Play();
      if (engine::GameObject* f = fire.get()) f->SetActive(false);
      ShowBody(false);
    }
    return;
  }
  if (engine::GameObject* f = fire.get()) f->SetActive(true);
  // Zeroing the clock while the tower stands gives the next fall its full delay again.
  time = 0;
  isDisabled = false;
  ShowBody(true);
}
