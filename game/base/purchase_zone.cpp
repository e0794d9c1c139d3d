/*
 * Sells something for the leader's money in small timed steps. SetUpForSale fixes the price, the
 * base class calls BeginPayment once the leader may pay, and the Pay routine repeats PayStep until
 * the purse is empty or nothing is left to sell. Stopping the routine keeps the remaining price,
 * so a later stay goes on from there. BuildingUnlockZone ends the sale by showing its building and
 * hiding itself.
 */
#include "game/base/purchase_zone.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(PurchaseZone, "PurchaseZone", LeaderPaymentZone) {
  t.Field("fillUpgradeImage", &PurchaseZone::fillUpgradeImage)
      .Field("buyImage", &PurchaseZone::buyImage)
      .Field("lockIcon", &PurchaseZone::lockIcon)
      .Field("requiredMoneyText", &PurchaseZone::requiredMoneyText)
      .Field("audio", &PurchaseZone::audio)
      .Field("_housesCostManager", &PurchaseZone::_housesCostManager)
      .Field("speedMoneyTaking", &PurchaseZone::speedMoneyTaking)
      .Field("tuning", &PurchaseZone::zoneTuning);
}
TURF_REGISTER_COMPONENT(BuildingUnlockZone, "BuildingUnlockZone", PurchaseZone) {}

// The ring holds the fill when there is one; currentFillImage stands in without it, and Update
// otherwise keeps it as a copy.
float PurchaseZone::FillAmount() const {
  const engine::Image* ring = fillUpgradeImage.get();
  return ring ? ring->FillAmount() : currentFillImage;
}

void PurchaseZone::SetFill(float amount) {
  if (engine::Image* ring = fillUpgradeImage.get()) ring->SetFillAmount(amount);
  else currentFillImage = amount;
}

void PurchaseZone::ShowPrice() {
  if (engine::Text* label = requiredMoneyText.get())
    label->SetText(std::to_string(requiredMoneyForUpgrade));
}

void PurchaseZone::SetUpForSale(bool keepLock) {
  costOfHouse = _housesCostManager ? PriceFromAsset(*_housesCostManager) : 0;
  requiredMoneyForUpgrade = costOfHouse;
  opened = 0;
  isBoughtHouse = false;
  // SetFill writes either the ring or this field, so both are cleared.
  currentFillImage = 0;
  SetFill(0);
  if (engine::Image* lock = lockIcon.get()) lock->gameObject()->SetActive(false);
  if (engine::Image* buy = buyImage.get()) buy->gameObject()->SetActive(true);
  if (!keepLock) isLockedUpgrading = false;
}

void PurchaseZone::RestartPrice() {
  requiredMoneyForUpgrade = costOfHouse;
  SetFill(0);
  ShowPrice();
}

void PurchaseZone::Awake() { SetUpForSale(); }

void PurchaseZone::Start() {
  SetFill(currentFillImage);
  ShowPrice();
}

void PurchaseZone::Update() {
  // Read before the base call, whose hooks may change the lock: the frame counts by the state it
  // began in.
  const bool locked = isLockedUpgrading;
  LeaderPaymentZone::Update();
  if (!locked) currentFillImage = FillAmount();
}

void PurchaseZone::BeginPayment() {
  if (costOfHouse <= 0) {
    // The loader refuses such an asset; a zone built in code still must not
    // divide by it.
    if (!warnedNoPrice_)
      engine::LogError("BASE: zone \"" + gameObject()->name() + "\" has no price; it sells nothing");
    warnedNoPrice_ = true;
    return;
  }
  // Keeps to one routine at a time; two would drain the purse twice as fast.
  EndPayment();
  paymentRoutine = StartCoroutine(Pay());
}

void PurchaseZone::EndPayment() {
  if (paymentRoutine) StopCoroutine(paymentRoutine);
  paymentRoutine = {};
}

// The wait is PayTime over the full price, not over the number of steps. With a PayTime of 2 s and
// a price of 100, each wait is 0.02 s: steps of 1 take about 2 s in all, steps of 5 about 0.4 s.
engine::Routine PurchaseZone::Pay() {
  while (Purse() > 0 && HasMoreToSell()) {
    const float wait = PayTime();
    if (wait > 0)
      co_await engine::WaitSeconds{wait / static_cast<float>(costOfHouse)};
    else
      co_await engine::NextFrame{};
    PayStep();
    // The loop may go on after a purchase, so Purchased must restore the price or make
    // HasMoreToSell false; otherwise the next step buys again.
    if (requiredMoneyForUpgrade <= 0) Purchased();
  }
}

void PurchaseZone::PayStep() {
  MoneyManager* wallet = _moneyManager.get();
  if (!wallet) return;
  const int money = wallet->CountOfMoney();
  requiredMoneyForUpgrade -= money < speedMoneyTaking ? 1 : speedMoneyTaking;
  ShowPrice();
  wallet->AddMoney(-speedMoneyTaking);
  // Relies on BeginPayment having turned away a price of 0. A step of 5 on a price of 200 adds
  // 0.025.
  SetFill(FillAmount() + static_cast<float>(speedMoneyTaking) / static_cast<float>(costOfHouse));
}

void BuildingUnlockZone::Awake() {
  PurchaseZone::Awake();
  if (engine::GameObject* b = building.get()) b->SetActive(false);
}

void BuildingUnlockZone::Purchased() {
  isBoughtHouse = true;
  opened = 1;
  if (engine::GameObject* b = building.get()) b->SetActive(true);
  if (engine::AudioSource* sound = audio.get()) sound->Play();
  SuccessPulse();
  AfterPurchase();
  // Comes last: hiding the zone leads through OnDisable to ResetStay, which stops the payment
  // routine this runs in.
  HideZone();
}

void BuildingUnlockZone::HideZone() { gameObject()->SetActive(false); }
