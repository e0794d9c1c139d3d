#pragma once
// ValuteChanger: the exchange at the player's base. While its leader stands
// still in it, money leaves the wallet 10 at a time and for each payment a gun
// drops from the conveyor onto a pile, which the gun pile collector turns
// into metal. A last payment below 10 empties the wallet and still buys a gun.
#include <vector>

#include "engine/core/event.h"
#include "game/base/leader_payment_zone.h"

namespace engine {
class Image;
}

class ValuteChanger : public LeaderPaymentZone {
 public:
  static constexpr int kPrice = 10;          ///< [money] per gun
  static constexpr float kStepWait = 0.06f;  ///< [s] between two guns
  static constexpr float kLayer = 0.05f;     ///< [m] height of one gun on the pile
  static constexpr float kColumnTop = 2.25f; ///< [m] a column is full past this
  static constexpr float kLastColumn = -3;   ///< [m] the fourth column's offset

  engine::Ref<engine::Image> fillUpgradeImage;  ///< faded in while exchanging
  engine::TemplateRef gun;
  engine::Ref<engine::Transform> storeGunsPoint;  ///< the pile
  engine::Ref<engine::Transform> gunsConveer;     ///< where guns appear
  float i = 0;  ///< [m] the pile cursor's height
  float x = 0;  ///< [m] its column
  engine::RoutineHandle exchangeIenum;

  // Starts (true) or stops (false) every exchanger of the scene.
  static engine::Event<bool, engine::Image*> ExChangeValute;
  void ExchangeMoney(bool isWorking, engine::Image* image);

  const char* TypeName() const override { return "ValuteChanger"; }

 protected:
  Rules ZoneRules() const override { return RidingTokens(); }
  void BeginPayment() override;
  void EndPayment() override;
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Exchange();
  void DropGun();
};
