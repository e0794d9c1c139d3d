#pragma once
// HouseUnlockController: a city house bought with gems in a purchase zone.
// Any leader who stands still in the zone pays tick by tick; the price still
// to pay, the ring's fill and the bought flag are stored under the house's
// number, so a house half paid or bought stays so across runs.
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class MoneyManager;

class HouseUnlockController : public engine::Behaviour {
 public:
  static constexpr const char* CostKeyPrefix = "BuyCityHouseCost";
  static constexpr const char* FillKeyPrefix = "FillImageCityHouse";
  static constexpr const char* OpenedKeyPrefix = "OpenedCityHousePrefs";
  static constexpr float kBanknoteInterval = 0.25f;  ///< [s]
  static constexpr float kPayTime = 0.5f;            ///< [s] nominal time for the whole price
  static std::string Key(const char* prefix, int houseId) { return prefix + std::to_string(houseId); }

  // Designer fields.
  engine::Ref<engine::Image> fillUpgradeImage, buyImage, lockIcon;
  engine::TemplateRef dollar;
  engine::Ref<engine::Text> requiredMoneyText;
  engine::Ref<engine::AudioSource> audio, moneySpendingSound;
  engine::Ref<engine::GameObject> house;      ///< shown once bought
  engine::Ref<MoneyManager> _moneyManager;    ///< only its object's position is read
  int costOfHouse = 100;                      ///< [gems] [>=1] the full price
  int speedMoneyTaking = 1;                   ///< [gems] [>=1] per step
  int houseID = 0;                            ///< suffix of the stored keys

  // State.
  bool isReadyToPress = false, isUpgrading = false, isBoughtHouse = false, isLockedUpgrading = false;
  float time = 0, velocity = 1, currentFillImageBuy = 0;
  engine::Vec3 previous{0};
  int requiredMoneyForUpgrade = 0, openedCityHouse = 0;
  engine::RoutineHandle buySniperTowerIenum;

  int RequiredMoneyForUpgrade() const { return requiredMoneyForUpgrade; }
  void SetRequiredMoneyForUpgrade(int v);  // stores it too
  float CurrentFillImageBuyHouse() const { return currentFillImageBuy; }
  void SetCurrentFillImageBuyHouse(float v);  // stores it too
  int OpenedCityHouse() const { return openedCityHouse; }
  void SetOpenedCityHouse(int v);  // stores it too
  engine::GameObject* House() const { return house.get(); }

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  const char* TypeName() const override { return "HouseUnlockController"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine WaitToUpgradeSpeed();
  void StopPayment();
  void ShowPrice();
  float Fill() const;
  void SetFill(float v);
  engine::Vec3 LeaderPosition() const;
  // The ring's stored fill; a value outside 0..1 (a damaged store) is brought back in, with a warning.
  float StoredFill() const;

  engine::Ref<engine::Transform> lastLeader_;  // the leader in the zone, without a wallet
};
