#pragma once
// BotCommandGunsRewarder: the level's reward pop-up, one button per reward
// and a decline button. A reward point opens it for its reward (the button
// and picture of that index alone are shown) and closes it when the leader
// steps off. A reward button shows a rewarded ad; watched to the end, the
// reward is granted and the point that offered it is hidden.
//
// The pop-up also closes when the point that opened it goes away (an air
// drop's offer expiring, a maxed reward): a button pressed after that would
// grant a reward nobody offers any more.
//
// It subscribes to the points' event on its first frame, after the points
// of the level have cleared it (ExecutionOrder, see the points).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/rewards/reward_button_pop_up_activator.h"

namespace engine {
class Text;
}

class AdsSystem;
class AnalyticsHandler;
class RewardValutesCount;

class BotCommandGunsRewarder : public engine::Behaviour {
 public:
  static constexpr const char* AdPendingKey = "DifficultyOfLvl2";
  static constexpr const char* PlacementRewardKey = "PlacementReward2";
  // Placement names by reward index.
  static const char* Placement(int index);

  // Designer fields.
  std::vector<engine::Ref<engine::GameObject>> buttons;       ///< one per reward index
  std::vector<engine::Ref<engine::GameObject>> rewardImages;  ///< one per reward index
  engine::Ref<engine::GameObject> buttonWithoutInternet;      ///< shown with no ad ready
  std::shared_ptr<RewardValutesCount> _rewardValutesCount;    ///< the amounts; none: defaults
  engine::Ref<engine::Text> airdropMoneyText, airdropGunsText, incasatorCarText;

  // Taken from the point that opened the pop-up.
  RewardOffer offer;
  engine::Ref<engine::GameObject> currentRewardActivator;
  engine::Ref<AdsSystem> _adsSystem;
  engine::Ref<AnalyticsHandler> _analyticsHandler;
  bool isClicked = false;  ///< a reward button was pressed less than 1 s ago
  float time = 0;          ///< [s] since that press

  // The buttons.
  void ApplySuicideSquadReward() { ApplyReward(kRewardSuicideSquad); }
  void ApplyWeaponsArmyUpgradeReward() { ApplyReward(kRewardWeaponsArmy); }
  void ApplyUnitLvlUpgradeReward() { ApplyReward(kRewardUnitLvl); }
  void ApplyCharWeaponUpgradeReward() { ApplyReward(kRewardCharWeapon); }
  void ApplyMoneyAirDropReward() { ApplyReward(kRewardMoneyAirDrop); }
  void ApplyGunsAirDropReward() { ApplyReward(kRewardGunsAirDrop); }
  void ApplyMoneyIncasatorCarReward() { ApplyReward(kRewardMoneyIncasatorCar); }
  void DeclineReward() { Hide(); }

  bool IsShown() const { return gameObject()->activeSelf(); }

  int ExecutionOrder() const override { return 10; }
  const char* TypeName() const override { return "BotCommandGunsRewarder"; }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SetObjects(const RewardOffer& o);
  void ApplyReward(int index);
  // The reward's effect; `o` is the offer the ad was shown for.
  void Grant(const RewardOffer& o) const;
  void Hide();
  void HidePointAndPopUp();
  void ShowOfflineButton();
  void FindServices();
  engine::Routine ConnectionCheck();
};
