/*
 * Binds the base's building zones to their designer fields and adds what the car garage does
 * beyond a plain unlock. The garage's spawner stays off until AfterPurchase enables it and pushes
 * the leader away. OnEnable puts the zone back on sale each time it is shown, so one garage can be
 * sold repeatedly.
 */
#include "game/base/unlock_controllers.h"

#include "engine/assets/field_codec.h"
#include "engine/tween/transform_tweens.h"
#include "game/base/car_spawner.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(TowerUnlockController, "TowerUnlockController", BuildingUnlockZone) {
  t.Field("sniperTower", &TowerUnlockController::building);
}
TURF_REGISTER_COMPONENT(MinometUnlockControler, "MinometUnlockControler", BuildingUnlockZone) {
  t.Field("minometObject", &MinometUnlockControler::building);
}
TURF_REGISTER_COMPONENT(CarUnlockController, "CarUnlockController", BuildingUnlockZone) {
  t.Field("minometObject", &CarUnlockController::building);
}
TURF_REGISTER_COMPONENT(WeaponReforgerUnlockController, "WeaponReforgerUnlockController",
                        BuildingUnlockZone) {
  t.Field("reforgerHouse", &WeaponReforgerUnlockController::building);
}

// The spawner is looked up on the garage before the base set-up runs; without a garage the
// reference stays empty and the later steps skip it.
void CarUnlockController::Awake() {
  if (engine::GameObject* garage = building.get())
    carSpawner.Reset(garage->GetComponent<CarSpawner>());
  BuildingUnlockZone::Awake();
}

void CarUnlockController::OnEnable() {
  // Shown again after the car was lost: the garage is for sale once more.
  isUpgrading = false;
  isReadyToPress = false;
  SetUpForSale();
  ShowPrice();
  if (engine::GameObject* garage = building.get()) garage->SetActive(false);
}

void CarUnlockController::Start() {
  BuildingUnlockZone::Start();
  if (CarSpawner* spawner = carSpawner.get()) spawner->SetEnabled(false);
}

void CarUnlockController::AfterPurchase() {
  if (CarSpawner* spawner = carSpawner.get()) spawner->SetEnabled(true);
  MoneyManager* wallet = _moneyManager.get();
  engine::GameObject* garage = building.get();
  if (!wallet || !garage) return;
  engine::Transform* leader = wallet->transform();
  engine::Vec3 away = garage->transform()->position() - leader->position();
  // Only the ground distance counts, so the push keeps the leader's height.
  away.y = 0;
  const float distance = glm::length(away);
  if (distance <= 1e-5f) return;
  // With the leader at x = 6 and the garage at x = 10, distance is 4 and he ends at x = 3.5,
  // straight away from the garage. The check above avoids dividing by a distance near 0.
  engine::TweenMove(leader, leader->position() - away / distance * kPushDistance, 0.1f);
}
