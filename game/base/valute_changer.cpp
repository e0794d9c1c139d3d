/*
 * Turns money into guns on a pile while the leader pays. BeginPayment and EndPayment do not touch
 * the routine directly: they raise a static event, and each subscribed changer starts or stops its
 * own Exchange in ExchangeMoney. Exchange takes the price, lets DropGun place one gun, waits and
 * repeats until the wallet is empty.
 */
#include "game/base/valute_changer.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/base/gun_pile.h"
#include "game/economy/money_manager.h"

engine::Event<bool, engine::Image*> ValuteChanger::ExChangeValute;
TURF_STATIC_RESET({ ValuteChanger::ExChangeValute.Reset(); });

TURF_REGISTER_COMPONENT(ValuteChanger, "ValuteChanger", LeaderPaymentZone) {
  t.Field("fillUpgradeImage", &ValuteChanger::fillUpgradeImage)
      .Field("gun", &ValuteChanger::gun)
      .Field("storeGunsPoint", &ValuteChanger::storeGunsPoint)
      .Field("gunsConveer", &ValuteChanger::gunsConveer)
      .Field("tuning", &ValuteChanger::zoneTuning);
}

// Each Awake empties the shared event, which is why subscribing is left to Start.
void ValuteChanger::Awake() { ExChangeValute.Reset(); }

void ValuteChanger::Start() {
  engine::Ref<ValuteChanger> self(this);
  ExChangeValute += [self](bool working, engine::Image* image) {
    if (self) self->ExchangeMoney(working, image);
  };
}

void ValuteChanger::BeginPayment() {
  ExChangeValute.Invoke(true, fillUpgradeImage.get());
  engine::Log("LALALA");
}

void ValuteChanger::EndPayment() { ExChangeValute.Invoke(false, fillUpgradeImage.get()); }

void ValuteChanger::ExchangeMoney(bool isWorking, engine::Image* image) {
  if (isWorking) {
    if (Purse() <= 0 || !gameObject()->activeInHierarchy()) return;
    // A second start replaces the running routine; two at once would take money at double pace.
    if (exchangeIenum) StopCoroutine(exchangeIenum);
    exchangeIenum = StartCoroutine(Exchange());
    FadeIndicator(image, 1);
    return;
  }
  if (exchangeIenum) StopCoroutine(exchangeIenum);
  exchangeIenum = {};
  FadeIndicator(image, 0);
}

engine::Routine ValuteChanger::Exchange() {
  for (;;) {
    MoneyManager* wallet = _moneyManager.get();
    if (!wallet || wallet->CountOfMoney() <= 0) co_return;
    wallet->AddMoney(-kPrice);
    DropGun();
    co_await engine::WaitSeconds{kStepWait};
  }
}

// Moves the pile cursor, then throws a gun to it. An empty pile restarts at height 0.05 in column
// 0; each gun adds 0.05 until the height reaches 2.25, then the next column begins at height 0.
// Columns run 0, -1, -2, -3; once the last is full the cursor stays put and later guns land on the
// same spot.
void ValuteChanger::DropGun() {
  engine::Transform* store = storeGunsPoint.get();
  if (!store || !gun) return;
  if (CountStoredGuns(store) == 0) {
    i = kLayer;
    x = 0;
  } else if (i < kColumnTop) {
    i += kLayer;
  } else if (x > kLastColumn) {
    i = 0;
    x -= 1;
  }
  const engine::Vec3 from = gunsConveer ? gunsConveer->position() : transform()->position();
  engine::GameObject* made = engine::Instantiate(gun, from, engine::Quat(1, 0, 0, 0));
  if (!made) return;
  engine::Transform* t = made->transform();
  engine::TweenJump(t, store->position() + engine::Vec3(0, i, x), 3, 1, 0.35f);
  engine::TweenRotate(t, {0, 0, 90}, 0.35f);
  t->SetParent(store);
}
