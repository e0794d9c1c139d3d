/*
 * Sells one city house for gems and keeps the progress between sessions. Price left, ring fill and
 * bought flag are stored under keys built from houseID, so each house needs its own number. The
 * trigger callbacks note whether the leader is inside, Update waits until he stands still, and
 * then WaitToUpgradeSpeed pays step by step. Leaving the zone or running out of gems stops the
 * payment but keeps what was paid, and a bought house switches its zone off for good.
 */
#include "game/campaign/city/house_unlock_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(HouseUnlockController, "HouseUnlockController", engine::Behaviour) {
  // The range of costOfHouse starts at 1 because the payment routine divides by it for both the
  // wait and the ring.
  t.Field("fillUpgradeImage", &HouseUnlockController::fillUpgradeImage)
      .Field("buyImage", &HouseUnlockController::buyImage)
      .Field("lockIcon", &HouseUnlockController::lockIcon)
      .Field("dollar", &HouseUnlockController::dollar)
      .Field("requiredMoneyText", &HouseUnlockController::requiredMoneyText)
      .Field("audio", &HouseUnlockController::audio)
      .Field("moneySpendingSound", &HouseUnlockController::moneySpendingSound)
      .Field("house", &HouseUnlockController::house)
      .Field("_moneyManager", &HouseUnlockController::_moneyManager)
      .Field("costOfHouse", &HouseUnlockController::costOfHouse, {1, 1000000})
      .Field("speedMoneyTaking", &HouseUnlockController::speedMoneyTaking, {1, 1000000})
      .Field("houseID", &HouseUnlockController::houseID);
}

namespace {
const engine::Vec3 kBanknoteFrom(0, 2, -1.25f);
constexpr float kBanknoteFlight = 0.75f, kBanknoteDelay = 0.1f;

void SetShown(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

// Stored on each payment step, so a half-paid house resumes at the price left.
void HouseUnlockController::SetRequiredMoneyForUpgrade(int v) {
  requiredMoneyForUpgrade = v;
  engine::Prefs::SetInt(Key(CostKeyPrefix, houseID), v);
}

// The key check makes the first call write even when the value equals the one in memory, for
// example 0 for a house never paid for.
void HouseUnlockController::SetCurrentFillImageBuyHouse(float v) {
  // Written every frame the zone is not measuring: only a change reaches the store.
  if (v == currentFillImageBuy && engine::Prefs::HasKey(Key(FillKeyPrefix, houseID))) return;
  currentFillImageBuy = v;
  engine::Prefs::SetFloat(Key(FillKeyPrefix, houseID), v);
}

void HouseUnlockController::SetOpenedCityHouse(int v) {
  openedCityHouse = v;
  engine::Prefs::SetInt(Key(OpenedKeyPrefix, houseID), v);
}

// Without a ring image the last stored fill stands in for it.
float HouseUnlockController::Fill() const {
  const engine::Image* ring = fillUpgradeImage.get();
  return ring ? ring->FillAmount() : currentFillImageBuy;
}

void HouseUnlockController::SetFill(float v) {
  if (engine::Image* ring = fillUpgradeImage.get()) ring->SetFillAmount(v);
}

void HouseUnlockController::ShowPrice() {
  if (engine::Text* label = requiredMoneyText.get()) label->SetText(std::to_string(requiredMoneyForUpgrade));
}

void HouseUnlockController::Awake() {
  // A house with no stored price starts at the full one.
  requiredMoneyForUpgrade = engine::Prefs::GetInt(Key(CostKeyPrefix, houseID), costOfHouse);
  currentFillImageBuy = StoredFill();
  openedCityHouse = engine::Prefs::GetInt(Key(OpenedKeyPrefix, houseID), 0);
  if (engine::Image* lock = lockIcon.get()) lock->gameObject()->SetActive(false);
  if (engine::Image* buy = buyImage.get()) buy->gameObject()->SetActive(true);
  isLockedUpgrading = false;
  SetFill(currentFillImageBuy);
  // The stored flag alone decides: a bought house is shown and its zone goes off before any
  // payment can begin.
  if (openedCityHouse != 0) {
    isBoughtHouse = true;
    SetShown(house.get(), true);
    gameObject()->SetActive(false);
  } else {
    SetShown(house.get(), false);
  }
}

void HouseUnlockController::Start() { ShowPrice(); }

float HouseUnlockController::StoredFill() const {
  const std::string key = Key(FillKeyPrefix, houseID);
  const float stored = engine::Prefs::GetFloat(key, 0);
  // A stored 1.04 is shown as 1 and -0.2 as 0; NaN or infinity gives 0. The correction affects
  // only the ring, not the price.
  if (std::isfinite(stored) && stored >= 0 && stored <= 1) return stored;
  // The ring only shows the payment; the price still to pay is kept under its own key.
  const float shown = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 0.0f;
  engine::LogWarning(fmt::format("CITY: house {} on \"{}\": stored {} is {}, outside 0..1; the ring shows {}",
                                 houseID, gameObject()->name(), key, stored, shown));
  return shown;
}

// The wallet's object is preferred, then the last collider seen in the zone. The final fallback
// returns the previous position, which Update measures as distance 0, that is, standing still.
engine::Vec3 HouseUnlockController::LeaderPosition() const {
  if (const MoneyManager* wallet = _moneyManager.get()) return wallet->transform()->position();
  if (const engine::Transform* t = lastLeader_.get()) return t->position();
  return previous;
}

void HouseUnlockController::StopPayment() {
  if (buySniperTowerIenum) StopCoroutine(buySniperTowerIenum);
  buySniperTowerIenum = {};
}

void HouseUnlockController::OnTriggerStay(engine::Collider* other) {
  if (!other || !other->CompareTag("PlayerLeader")) return;
  lastLeader_.Reset(other->transform());
  isReadyToPress = true;
  // An empty purse is handled like leaving the zone. Setting velocity to 1 forces a new standstill
  // measurement before payment can begin again.
  if (GemsValuteManager::GemsCount() <= 0) {
    velocity = 1;
    isUpgrading = false;
    isReadyToPress = false;
    StopPayment();
    return;
  }
  if (isBoughtHouse || !isUpgrading) return;
  time += engine::Time::deltaTime();
  if (time <= kBanknoteInterval) return;
  time = 0;
  if (engine::AudioSource* sound = moneySpendingSound.get()) sound->Play();
  if (!dollar) return;
  // Decoration only: the payment routine alone takes the gems.
  engine::GameObject* note = engine::Instantiate(dollar, other->transform()->position() + kBanknoteFrom,
                                                 engine::Quat(1, 0, 0, 0));
  if (!note) return;
  // The tween may outlive the note, so the callback checks the reference before destroying it.
  engine::Ref<engine::GameObject> flying(note);
  engine::TweenMove(note->transform(), transform()->position(), kBanknoteFlight)
      .SetDelay(kBanknoteDelay)
      .OnComplete([flying] {
        if (flying) engine::Destroy(flying.get());
      });
}

void HouseUnlockController::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->CompareTag("PlayerLeader")) return;
  velocity = 1;
  isUpgrading = false;
  isReadyToPress = false;
  StopPayment();
}

// Works in two phases. While velocity is above 0 each frame only measures: 0.1 m in 0.02 s gives
// 5, so the leader is still walking. Once it measures exactly 0, the next frame starts the
// payment, and speed is not measured again until leaving or an empty purse resets velocity to 1.
void HouseUnlockController::Update() {
  if (isLockedUpgrading) return;
  if (isReadyToPress && velocity > 0) {
    // A frame whose step is 0 (a pause) says nothing about speed.
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    const engine::Vec3 at = LeaderPosition();
    velocity = engine::math::Distance(at, previous) / dt;
    previous = at;
    return;
  }
  if (isReadyToPress && velocity <= 0 && !isUpgrading) {
    if (GemsValuteManager::GemsCount() > 0) buySniperTowerIenum = StartCoroutine(WaitToUpgradeSpeed());
    // Keeps later frames from starting a second payment routine beside the first.
    isUpgrading = true;
  }
  // The routine moves only the picture; this line copies the ring's fill to the store.
  SetCurrentFillImageBuyHouse(Fill());
}

// One pass is one payment step. With a cost of 200 and a step of 5, the ring grows by 5 / 200 =
// 0.025 each time, and 40 full steps pay for the house.
engine::Routine HouseUnlockController::WaitToUpgradeSpeed() {
  while (GemsValuteManager::GemsCount() > 0 && openedCityHouse == 0) {
    co_await engine::WaitSeconds{kPayTime / static_cast<float>(costOfHouse)};
    // Counted after the wait, since the gems may have changed during it.
    const int gems = GemsValuteManager::GemsCount();
    SetRequiredMoneyForUpgrade(requiredMoneyForUpgrade - (gems < speedMoneyTaking ? 1 : speedMoneyTaking));
    ShowPrice();
    GemsValuteManager::SetGemsCount(gems - speedMoneyTaking);
    SetFill(Fill() + static_cast<float>(speedMoneyTaking) / static_cast<float>(costOfHouse));
    // The last step may overshoot: with 3 left and a step of 5 the price becomes -2, so anything
    // at or below 0 counts as paid.
    if (requiredMoneyForUpgrade > 0) continue;
    SetShown(house.get(), true);
    if (engine::AudioSource* sound = audio.get()) sound->Play();
    EconomyFeedback::Success();
    // Stored before the zone goes off, so that Awake finds the house bought next time.
    SetOpenedCityHouse(1);
    isBoughtHouse = true;
    // Last: switching the zone off ends this routine.
    gameObject()->SetActive(false);
  }
}
