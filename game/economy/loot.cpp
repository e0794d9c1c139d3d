/*
 * Moves money and metal from the street into wallets. A trigger or a search finds a tagged leader,
 * a tween flies the object to him, and the tween's completion credits the wallet and destroys the
 * object. Money waits until a leader whose wallet ID matches its owner is inside; metal goes to
 * the first leader with a wallet. The exchange pile differs: it credits its wallet at once, and
 * the flight is only for show. The flight callbacks hold Refs and test them, since either end can
 * disappear on the way.
 */
#include "game/economy/loot.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/combat/team.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(LootableMoney, "LootableMoney", engine::Behaviour) {
  // [money] [0..1e6]
  t.Field("amountOfResources", &LootableMoney::amountOfResources, {0, 1000000})
      .Field("id", &LootableMoney::id)
      .Field("tuning", &LootableMoney::tuning);
}

TURF_REGISTER_COMPONENT(LootableMetal, "LootableMetal", engine::Behaviour) {
  // [metal] [0..1e6]
  t.Field("amountOfResources", &LootableMetal::amountOfResources, {0, 1000000})
      .Field("_layerMask", &LootableMetal::_layerMask)
      .Field("tuning", &LootableMetal::tuning);
}

TURF_REGISTER_COMPONENT(MoneySpawner, "MoneySpawner", engine::Behaviour) {
  t.Field("money", &MoneySpawner::money)
      .Field("_layerMask", &MoneySpawner::_layerMask)
      .Field("dist", &MoneySpawner::dist)
      .Field("countOfObjects", &MoneySpawner::countOfObjects, {0, 1000});  ///< [count] [0..1000]
}

TURF_REGISTER_COMPONENT(LootExchangeController, "LootExchangeController", engine::Behaviour) {
  // [metal] [0..1e6]
  t.Field("paymentNumber", &LootExchangeController::paymentNumber, {0, 1000000})
      .Field("gunpickUpSound", &LootExchangeController::gunpickUpSound)
      .Field("_moneyManager", &LootExchangeController::_moneyManager)
      .Field("tuning", &LootExchangeController::tuning);
}

TURF_REGISTER_COMPONENT(GunPickUpSound, "GunPickUpSound", engine::Behaviour) {
  t.Field("source", &GunPickUpSound::source).Field("tuning", &GunPickUpSound::tuning);
}

engine::Event<engine::Vec3> EconomyFeedback::GunPickedUp;

TURF_STATIC_RESET({
  EconomyFeedback::GunPickedUp.Reset();
  EconomyFeedback::softImpact = nullptr;
  EconomyFeedback::success = nullptr;
});

namespace {

bool IsLeader(const engine::Collider* c) { return c && c->gameObject()->CompareTag(kLeaderTag); }

// A leader with a wallet to put the metal in: an allied bot leader has none,
// and a gun flown to him was lost to the player.
bool TakesMetal(const engine::Collider* c) {
  return IsLeader(c) && c->gameObject()->GetComponent<MoneyManager>() != nullptr;
}

}  // namespace

// [SECTION] LootableMoney

// Sized when the bundle is made (a frame that builds objects anyway), not on
// the frame a leader first walks over it: two sides at once is the common most.
void LootableMoney::Awake() { _enteredPlayers.reserve(2); }

void LootableMoney::Start() {
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  const engine::Vec3 e = transform()->eulerAngles();
  // Incremental starts each loop where the last one ended: with the defaults the bundle turns 180
  // degrees every 3 s, a full turn in 6. Restart would snap it back half a turn each time.
  engine::TweenRotate(transform(), engine::Vec3(e.x, e.y + tune.moneySpinDegrees, e.z),
                      tune.moneySpinSeconds,
                      engine::RotateMode::FastBeyond360)
      .SetLoops(-1, engine::LoopType::Incremental)
      .SetEase(engine::Ease::Linear);
}

void LootableMoney::OnTriggerEnter(engine::Collider* other) {
  if (!IsLeader(other)) return;
  MoneyManager* wallet = other->gameObject()->GetComponent<MoneyManager>();
  if (!wallet) return;
  // A leader of another side is listed too, so that a later ownership change can still pay him
  // while he stands inside.
  _enteredPlayers.emplace_back(wallet);
  UpdateForNewPossibleOwner();
}

void LootableMoney::OnTriggerExit(engine::Collider* other) {
  if (!IsLeader(other)) return;
  const MoneyManager* wallet = other->gameObject()->GetComponent<MoneyManager>();
  // Gone wallets leave too, so the list never keeps a dead leader.
  std::erase_if(_enteredPlayers,
                [wallet](const engine::Ref<MoneyManager>& w) { return !w || w.get() == wallet; });
}

void LootableMoney::UpdateForNewPossibleOwner() {
  if (!_isActivated) return;
  // The payment point's id replaces the bundle's own on each check, so a bundle under a point that
  // changed sides follows the new owner. Only the direct parent is looked at.
  if (engine::Transform* parent = transform()->parent())
    if (const auto* point = parent->gameObject()->GetComponent<PaymentPointID>()) id = point->id;
  MoneyManager* owner = nullptr;
  for (const auto& w : _enteredPlayers)
    if (MoneyManager* m = w.get(); m && m->ID() == id) {
      owner = m;
      break;
    }
  if (!owner) return;
  engine::Ref<MoneyManager> wallet(owner);
  engine::Ref<engine::GameObject> self(gameObject());
  const int amount = amountOfResources;
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  const engine::Vec3 lift(0, tune.pickupLift, 0);
  engine::TweenMove(transform(), owner->transform()->position() + lift, tune.moneyFlight)
      .OnComplete([wallet, self, amount] {
        if (MoneyManager* m = wallet.get()) {
          m->AddMoney(amount);
          if (m->ID() == team::kPlayer) EconomyFeedback::SoftImpact();
        }
        engine::Destroy(self);
      });
  _enteredPlayers.clear();
  // Switched off at take-off, not on arrival, so a leader entering or a repeated ownership check
  // during the flight cannot pay the bundle twice.
  _isActivated = false;
}

// [SECTION] LootableMetal

void LootableMetal::Start() {
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  engine::TweenJump(transform(), transform()->position() + engine::Vec3(0, tune.metalHop, 0),
                    tune.metalHopPower, 1, tune.metalHopSeconds)
      .OnComplete([self = engine::Ref<LootableMetal>(this)] {
        if (LootableMetal* m = self.get()) m->Landed();
      });
}

void LootableMetal::Landed() {
  // A leader may have claimed the gun in mid-hop; bobbing and spinning would then fight the
  // flight.
  if (claimed_) return;
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  // The hop ends at its raised target: a gun dropped at height 0 lands at 1.25 with the defaults
  // and bobs between 1.25 and 0.75.
  const float landing = transform()->position().y;
  engine::TweenMoveY(transform(), landing - tune.metalBob, tune.metalBobSeconds)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InSine);
  engine::TweenRotate(transform(), engine::Vec3(0, 360, 0), tune.metalSpinSeconds,
                      engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetLoops(-1, engine::LoopType::Restart)
      .SetEase(engine::Ease::Linear);
  // Catches a leader already in reach, who may cause no new trigger entry. The search has to
  // follow the two loops above: FlyTo kills running tweens, and loops started after it would
  // disturb the flight.
  for (engine::Collider* c : engine::Physics::OverlapSphere(
           transform()->position(), tune.metalReach, _layerMask, engine::QueryTriggers::Collide))
    if (TakesMetal(c)) {
      FlyTo(c);
      break;
    }
}

void LootableMetal::OnTriggerEnter(engine::Collider* other) {
  if (TakesMetal(other)) FlyTo(other);
}

void LootableMetal::FlyTo(engine::Collider* leader) {
  if (claimed_) return;
  claimed_ = true;
  engine::KillTweens(transform());
  engine::Ref<engine::GameObject> to(leader->gameObject());
  engine::Ref<engine::GameObject> self(gameObject());
  const int amount = amountOfResources;
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  const engine::Vec3 lift(0, tune.pickupLift, 0);
  // The target is fixed at take-off and does not follow a moving leader. If he is gone on arrival,
  // the gun is still destroyed, but no metal is credited and no pick-up is announced.
  engine::TweenMove(transform(), leader->transform()->position() + lift, tune.metalFlight)
      .OnComplete([to, self, amount] {
        engine::GameObject* pickUp = self.get();
        if (engine::GameObject* g = to.get()) {
          if (auto* wallet = g->GetComponent<MoneyManager>()) wallet->AddMetal(amount);
          if (pickUp) EconomyFeedback::GunPickedUp.Invoke(pickUp->transform()->position());
          if (g->layer() == team::SideLayer(team::kPlayer)) EconomyFeedback::SoftImpact();
        }
        engine::Destroy(self);
      });
}

// [SECTION] MoneySpawner

bool MoneySpawner::RandomNavSphere(const engine::Vec3& origin, float distance, uint32_t layermask,
                                   engine::Vec3* out) {
  // The two distances add up: the sample lies up to `distance` from the origin and the mesh point
  // up to `distance` from the sample, so with 5 m a bundle can land as far as 10 m away.
  const engine::Vec3 sample = origin + engine::Random::insideUnitSphere() * distance;
  engine::NavMeshHit hit;
  if (!engine::NavigationSystem::SamplePosition(sample, &hit, distance, layermask)) return false;
  if (out) *out = hit.position;
  return true;
}

void MoneySpawner::Start() {
  if (!money) {
    if (countOfObjects > 0)
      engine::LogError(
          fmt::format("ECONOMY: MoneySpawner on \"{}\": field money is not set; no street money",
                      gameObject()->name()));
    return;
  }
  for (int i = 0; i < countOfObjects; ++i) {
    engine::Vec3 at;
    // A miss is skipped, not retried, so fewer than countOfObjects bundles may appear.
    if (!RandomNavSphere(transform()->position(), dist, _layerMask, &at)) continue;
    const float yaw = engine::Random::Range(0.0f, 360.0f);
    // The spawner becomes the parent, so a PaymentPointID on it would decide the bundles' owner.
    engine::Instantiate(money, at, engine::math::Euler(engine::Vec3(0, yaw, 0)), transform());
  }
}

// [SECTION] LootExchangeController

void LootExchangeController::OnTriggerEnter(engine::Collider* other) {
  if (other) StartCoroutine(Collect(engine::Ref<engine::Collider>(other)));
}

engine::Routine LootExchangeController::Collect(engine::Ref<engine::Collider> other) {
  engine::Collider* leader = other.get();
  // The tag is enough here, without a wallet of his own, because the metal goes to the point's
  // wallet.
  if (!IsLeader(leader)) co_return;
  const int pieces = transform()->childCount();
  if (pieces > 0)
    if (auto* sound = gunpickUpSound.get()) sound->Play();
  if (MoneyManager* wallet = _moneyManager.get()) {
    // Widened before multiplying: 3000 guns at 1000000 each make 3000000000, past the int limit of
    // 2147483647, and are clamped to it.
    const int64_t metal = static_cast<int64_t>(pieces) * paymentNumber;
    wallet->AddMetal(static_cast<int>(std::clamp<int64_t>(metal, INT32_MIN, INT32_MAX)));
  }
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  const engine::Vec3 to = leader->transform()->position() + engine::Vec3(0, tune.exchangeLift, 0);
  for (engine::Transform* child : transform()->children())
    engine::TweenMove(child, to, tune.exchangeFlight);
  // With the defaults the 0.26 s wait just outlasts the 0.25 s flight; a shorter wait would remove
  // the pile before it arrives.
  co_await engine::WaitSeconds{tune.exchangeWait};
  for (engine::Transform* child : transform()->children()) engine::Destroy(child->gameObject());
}

// [SECTION] GunPickUpSound

void GunPickUpSound::Awake() {
  // Clearing first leaves one listener, the last GunPickUpSound to wake, so two in a scene do not
  // both play. Any other subscriber added earlier is dropped as well.
  EconomyFeedback::GunPickedUp.Reset();
  EconomyFeedback::GunPickedUp += [self = engine::Ref<GunPickUpSound>(this)](engine::Vec3) {
    GunPickUpSound* s = self.get();
    if (!s) return;
    ++s->played_;
    if (engine::AudioSource* src = s->source.get())
      if (src->clip()) src->PlayOneShot(src->clip(), EconomyTuning::Of(s->tuning).gunPickUpVolume);
  };
}
