/*
 * Turns the leader's metal into guns on a stack and hands them to soldiers. BeginPayment starts a
 * coroutine that draws one metal per step and calls ProduceGun when the price is met; EndPayment
 * stops it. The store point's children are the stack, which links the two components: the intake
 * adds children and pauses at capacity, while the changer takes the top one for each soldier it
 * arms. An upgrade raises a flag that makes the changer free its soldiers to be armed again.
 */
#include "game/reforge/reforge_weapons_controller.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/combat/weapons.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"

TURF_REGISTER_COMPONENT(ReforgeWeaponsController, "ReforgeWeaponsController", LeaderPaymentZone) {
  t.Field("fillUpgradeImage", &ReforgeWeaponsController::fillUpgradeImage)
      .Field("gun", &ReforgeWeaponsController::gun)
      .Field("storeGunsPoint", &ReforgeWeaponsController::storeGunsPoint)
      .Field("gunsConveer", &ReforgeWeaponsController::gunsConveer)
      .Field("requiredMoneyForUpgrade", &ReforgeWeaponsController::requiredMoneyForUpgrade)
      .Field("_reforgeCosts", &ReforgeWeaponsController::_reforgeCosts)
      .Field("_reforgeWeaponUpgradeController",
             &ReforgeWeaponsController::_reforgeWeaponUpgradeController)
      .Field("tuning", &ReforgeWeaponsController::zoneTuning);
}

TURF_REGISTER_COMPONENT(ReforgedWeaponsChanger, "ReforgedWeaponsChanger", engine::Behaviour) {
  t.Field("_reforgeWeaponUpgradeController",
          &ReforgedWeaponsChanger::_reforgeWeaponUpgradeController)
      .Field("layerMask", &ReforgedWeaponsChanger::layerMask);
}

// [SECTION] intake

int ReforgeWeaponsController::WeaponLvl() const {
  const auto* upgrade = _reforgeWeaponUpgradeController.get();
  return upgrade ? upgrade->WeaponLvl() : 1;
}

int ReforgeWeaponsController::WeaponsCapacity() const {
  const auto* upgrade = _reforgeWeaponUpgradeController.get();
  // The upgrade zone's figure comes first because it grows with purchases; the table holds just
  // the starting room.
  if (upgrade) return upgrade->WeaponsCapacity();
  return _reforgeCosts ? _reforgeCosts->weaponsCapacity : ReforgeCosts{}.weaponsCapacity;
}

int ReforgeWeaponsController::Purse() const {
  const MoneyManager* wallet = _moneyManager.get();
  return wallet ? wallet->CountOfMetal() : 0;
}

void ReforgeWeaponsController::BeginPayment() {
  if (Purse() <= 0) return;
  // An earlier loop is stopped first, or two would run at once and draw metal at double speed.
  if (exchangeIenum) StopCoroutine(exchangeIenum);
  exchangeIenum = StartCoroutine(WaitToExchangeMoney());
  FadeIndicator(fillUpgradeImage.get(), 1);
}

void ReforgeWeaponsController::EndPayment() {
  if (exchangeIenum) StopCoroutine(exchangeIenum);
  exchangeIenum = {};
  FadeIndicator(fillUpgradeImage.get(), 0);
}

engine::Routine ReforgeWeaponsController::WaitToExchangeMoney() {
  for (;;) {
    // Waiting here, before the wallet is touched, means a full store takes no metal; the loop goes
    // on once a soldier removes a gun.
    if (StoreFull()) co_await engine::WaitWhile{[this] { return StoreFull(); }};
    if (MoneyManager* wallet = _moneyManager.get(); wallet && wallet->CountOfMetal() > 0) {
      wallet->AddMetal(-1);
      // The remainder is a member, so metal already paid towards a gun still counts after the
      // leader leaves and comes back. A price of 10 takes ten steps.
      --requiredMoneyForUpgrade;
    }
    if (requiredMoneyForUpgrade <= 0) ProduceGun();
    co_await engine::WaitSeconds{kStepWait};
  }
}

void ReforgeWeaponsController::ProduceGun() {
  const int lvl = WeaponLvl();
  const int n = StoredGuns();
  if (n == 0) i = x = 0;
  // The stack has two columns. With capacity 15 the half is 7: guns at n = 0 to 7 rise from 0 to
  // 1.75 m, leaving `height` at 1.75; n = 8 then goes to the column at z -1, at 8 * 0.25 - 1.75 =
  // 0.25 m.
  if (n > WeaponsCapacity() / 2) {
    x = -1;
    i = static_cast<float>(n) * kRowStep - height;
  } else {
    x = 0;
    height = static_cast<float>(n) * kRowStep;
    i = static_cast<float>(n) * kRowStep;
  }
  // The next gun is priced whether or not this one could be made.
  const int cost = _reforgeCosts ? _reforgeCosts->CostAt(lvl) : 0;
  // Were the price not renewed before the early returns below, it would stay at or under 0 and the
  // loop would call this again at each step.
  requiredMoneyForUpgrade = cost;
  // A level above the last template uses the last one; an empty list gives a negative index,
  // caught below.
  const int k = ClampToTable(lvl - 1, gun.size());
  engine::Transform* store = storeGunsPoint.get();
  if (k < 0 || !gun[static_cast<size_t>(k)] || !store) {
    if (!warnedNoGun_)
      engine::LogError("REFORGE: workshop \"" + gameObject()->name() +
                       "\" has no gun template or store; metal goes in, no gun comes out");
    warnedNoGun_ = true;
    return;
  }
  const engine::Vec3 from = gunsConveer ? gunsConveer->position() : transform()->position();
  engine::GameObject* made =
      engine::Instantiate(gun[static_cast<size_t>(k)], from, engine::Quat(1, 0, 0, 0));
  if (!made) return;
  engine::Transform* t = made->transform();
  engine::TweenJump(t, store->position() + engine::Vec3(0, i, x), 3, 1, 0.35f);
  engine::TweenRotate(t, lvl >= 2 ? engine::Vec3(90, 0, 0) : engine::Vec3(0, 90, 90), 0.35f);
  // Parenting at once, while the jump still runs, makes the gun count as stored, so the next one
  // is given the place above it.
  t->SetParent(store);
}

// [SECTION] gun store

void ReforgedWeaponsChanger::OnTriggerEnter(engine::Collider* other) {
  if (!other || !layerMask.Contains(other->gameObject()->layer())) return;
  // The gun is looked up before the soldier is marked, so an empty store leaves him free to come
  // back for one.
  engine::GameObject* top = TopGun(transform());
  if (!top) return;
  WeaponsUnitsHandler* holder = other->gameObject()->GetComponentInChildren<WeaponsUnitsHandler>(true);
  if (!holder || holder->IsTakenWeapon()) return;
  holder->SetIsTakenWeapon(true);
  // Remembered so that Update can clear his mark after the next upgrade.
  weaponsUnitsHandlers.emplace_back(holder);
  // A soldier made inside the store meets it before his holder has listed
  // its looks (on its first frame); the looks are its children all the same.
  std::vector<engine::GameObject*> looks;
  for (const auto& w : holder->Weapons()) looks.push_back(w.get());
  if (looks.empty())
    for (engine::Transform* child : holder->transform()->children())
      looks.push_back(child->gameObject());
  const auto* upgrade = _reforgeWeaponUpgradeController.get();
  // The level itself is the index, not level - 1: level 1 shows look 1, and look 0 is used just
  // when it is the sole one. With three looks, level 5 shows look 2.
  const int shown = ClampToTable(upgrade ? upgrade->WeaponLvl() : 1, looks.size());
  for (size_t w = 0; w < looks.size(); ++w)
    if (looks[w]) looks[w]->SetActive(static_cast<int>(w) == shown);
  engine::Destroy(top);
}

void ReforgedWeaponsChanger::Update() {
  auto* upgrade = _reforgeWeaponUpgradeController.get();
  if (!upgrade || !upgrade->IsUppedLvl()) return;
  // Lowered at once, so one purchase frees the soldiers a single time.
  upgrade->SetIsUppedLvl(false);
  // A soldier destroyed since he was armed gives null here and is skipped.
  for (auto& h : weaponsUnitsHandlers)
    if (WeaponsUnitsHandler* holder = h.get()) holder->SetIsTakenWeapon(false);
  weaponsUnitsHandlers.clear();
}
