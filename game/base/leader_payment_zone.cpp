/*
 * Runs a leader's stay through two flags that the trigger callbacks and Update share.
 * OnTriggerStay raises isReadyToPress and paces the banknotes; Update waits until the leader may
 * pay, calls BeginPayment and raises isUpgrading. ResetStay lowers both flags and calls
 * EndPayment, and is the common way out for leaving, death, an empty purse and a disabled zone.
 * Derived zones shape this through ZoneRules and the virtual hooks.
 */
#include "game/base/leader_payment_zone.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/combat/health.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(LeaderPaymentZone, "LeaderPaymentZone", engine::Behaviour) {
  t.Field("dollar", &LeaderPaymentZone::dollar)
      .Field("moneySpendingSound", &LeaderPaymentZone::moneySpendingSound)
      .Field("_moneyManager", &LeaderPaymentZone::_moneyManager)
      .Field("isPlayer", &LeaderPaymentZone::isPlayer);
}

int LeaderPaymentZone::Purse() const {
  const MoneyManager* wallet = _moneyManager.get();
  return wallet ? wallet->CountOfMoney() : 0;
}

// The tag alone would also admit another side's leader, so the object must be the one that carries
// this zone's wallet.
bool LeaderPaymentZone::IsOwnLeader(const engine::Collider* other) const {
  const MoneyManager* wallet = _moneyManager.get();
  return other && wallet && other->CompareTag("PlayerLeader") &&
         other->gameObject() == wallet->gameObject();
}

// A missing wallet counts as down, but a leader without a Health component counts as alive.
bool LeaderPaymentZone::LeaderDown() const {
  const MoneyManager* wallet = _moneyManager.get();
  if (!wallet || !wallet->gameObject()->activeInHierarchy()) return true;
  const Health* health = wallet->GetComponent<Health>();
  return health && health->IsKilled();
}

// Setting velocity back to 1 makes Update measure the leader again on his next stay. The banknote
// clock and `previous` keep their values.
void LeaderPaymentZone::ResetStay() {
  velocity = 1;
  isUpgrading = false;
  isReadyToPress = false;
  EndPayment();
}

void LeaderPaymentZone::SuccessPulse() const {
  if (isPlayer) EconomyFeedback::Success();
}

void LeaderPaymentZone::OnTriggerStay(engine::Collider* other) {
  if (isLockedUpgrading || !IsOwnLeader(other)) return;
  // A falling leader still stands in the zone until his body is switched off.
  if (LeaderDown()) {
    if (isReadyToPress || isUpgrading) ResetStay();
    return;
  }
  const Rules rules = ZoneRules();
  if (rules.clockAlwaysRuns) time += engine::Time::deltaTime();
  isReadyToPress = true;
  if (Purse() <= 0 || !HasMoreToSell()) {
    if (rules.resetsOnEmpty) ResetStay();
    return;
  }
  LeaderStays();
  if (!isUpgrading || !ShowsBanknotes()) return;
  if (!rules.clockAlwaysRuns) time += engine::Time::deltaTime();
  // With an interval of 0.5 s and steps of 0.25 s the clock reads 0.25, 0.5, 0.75, so the third
  // step sends a note. The clock then restarts at 0 and the surplus is dropped.
  if (time <= rules.banknoteInterval) return;
  time = 0;
  if (auto* sound = moneySpendingSound.get()) {
    // Only a zone that asks for a pitch range draws from the seeded generator.
    if (rules.spendPitchMax > rules.spendPitchMin)
      sound->SetPitch(engine::Random::Range(rules.spendPitchMin, rules.spendPitchMax));
    sound->Play();
  }
  FlyBanknote(other->transform());
}

void LeaderPaymentZone::FlyBanknote(engine::Transform* leader) {
  if (!dollar || !leader) return;
  const Rules rules = ZoneRules();
  const engine::Vec3 at = leader->position() + rules.banknoteOffset;
  engine::GameObject* note = nullptr;
  if (rules.banknoteRidesLeader) {
    note = engine::Instantiate(dollar, at, dollar.root()->transform()->rotation(), leader);
    if (!note) return;
    // Replaces the world position given to Instantiate: a riding note is placed relative to the
    // leader.
    note->transform()->SetLocalPosition(rules.banknoteLocal);
    note->transform()->SetLocalRotation(engine::math::Euler(0, rules.banknoteYaw, 0));
  } else {
    note = engine::Instantiate(dollar, at, engine::Quat(1, 0, 0, 0));
    if (!note) return;
  }
  // The note can be gone before its flight ends, so the callback holds a Ref and tests it.
  engine::Ref<engine::GameObject> ref(note);
  engine::TweenMove(note->transform(), transform()->position(), rules.banknoteFlight)
      .SetDelay(rules.banknoteDelay)
      .OnComplete([ref] {
        if (ref) engine::Destroy(ref.get());
      });
}

void LeaderPaymentZone::Update() {
  // A lock that comes on during a stay does not stop a running payment here; OnTriggerExit ignores
  // the lock and still does.
  if (isLockedUpgrading) {
    LockedFrame();
    return;
  }
  if ((isReadyToPress || isUpgrading) && LeaderDown()) {
    ResetStay();
    return;
  }
  if (!isReadyToPress || isUpgrading || !MayStart()) return;
  if (isPlayer && ZoneRules().standStill && velocity > 0) {
    const float dt = engine::Time::deltaTime();
    // A frame whose step is 0 says nothing about standing still.
    if (dt <= 0) return;
    const engine::Vec3 position = _moneyManager->transform()->position();
    // `previous` may date from an earlier stay, so the first reading can be huge: 5 m away at a
    // step of 0.02 s gives 250. If he stands still the next frame reads 0, and payment starts on
    // the frame after that.
    velocity = engine::math::Distance(position, previous) / dt;
    previous = position;
    return;
  }
  if (Purse() > 0 && HasMoreToSell()) BeginPayment();
  // Raised even when BeginPayment was skipped, so the start is tried once until ResetStay lowers
  // the flag.
  isUpgrading = true;
}

void LeaderPaymentZone::OnTriggerExit(engine::Collider* other) {
  if (!IsOwnLeader(other)) return;
  ResetStay();
}

void LeaderPaymentZone::OnDisable() {
  // A hidden zone raises no exit; its routines are gone with it.
  if (isReadyToPress || isUpgrading) ResetStay();
}

void LeaderPaymentZone::FadeIndicator(engine::Image* image, float to) {
  if (!image) return;
  engine::Ref<engine::Image> ref(image);
  // The tween outlives this call by half a second, so both lambdas go through a Ref in case the
  // image is destroyed meanwhile.
  engine::TweenAlpha(
      image, [ref] { return ref ? ref->color : engine::Color{}; },
      [ref](engine::Color c) {
        if (ref) ref->color = c;
      },
      to, 0.5f)
      .SetEase(engine::Ease::InFlash);
}
