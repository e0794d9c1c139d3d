#pragma once
// UnitsCountUpgradeSystem: the barracks' purchase zone for capacity ranks. The
// side's leader standing in it starts the barracks' purchase routine through
// UpgradeSystem; leaving it, an empty wallet, or the leader's death stops
// it. The player's leader must first stand still for a frame, so walking
// through takes nothing; a rival leader pays at once. Per tick a banknote
// flies from the leader into the zone.
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/army/army_tuning.h"

namespace engine {
class AudioSource;
class Collider;
class Image;
}  // namespace engine

class MoneyManager;
class UnitsPurchaseController;

class UnitsCountUpgradeSystem : public engine::Behaviour {
 public:
  bool isReadyToPress = false;                  ///< the side's leader stands in the zone
  engine::TemplateRef dollar;                   ///< the flying banknote
  engine::Ref<engine::Image> fillUpgradeImage;  ///< progress of the current rank (0..1)
  engine::Ref<MoneyManager> _moneyManager;      ///< the side's wallet; its object is the leader
  engine::Ref<engine::AudioSource> moneySpendingSound;  ///< one per banknote
  // Raised to start (true) or stop (false) the purchase; the barracks listens.
  engine::Event<bool, engine::Image*> UpgradeSystem;
  bool isUpgrading = false;  ///< the purchase routine runs
  float time = 0;            ///< [s] since the last banknote
  float velocity = 1;        ///< [m/s] measured speed of the leader
  engine::Vec3 previous{0};  ///< leader position at the last measurement
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;  ///< the barracks
  bool isPlayer = false;  ///< the player's zone: waits for the leader to stand still
  std::shared_ptr<ArmyTuning> tuning;  ///< data/army.json (banknotes); none: the defaults

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  const char* TypeName() const override { return "UnitsCountUpgradeSystem"; }

 protected:
  void Update() override;

 private:
  bool IsSideLeader(const engine::Collider* other) const;
  // The side's leader is dead, switched off or gone.
  bool LeaderDown() const;
  void StopPurchase();
  void FlyBanknote(engine::Transform* leader);
};
