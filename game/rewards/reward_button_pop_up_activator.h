#pragma once
// RewardButtonPopUpActivator: a reward point in the district. The player's
// leader who walks onto it and stands still opens the level's reward pop-up
// for the point's reward; stepping off closes it. Watching the ad to the end
// grants the reward and hides the point (BotCommandGunsRewarder).
//
// Reward indices, shared with the pop-up's buttons and the preview models:
//   0 extra squad, 1 army weapon level, 2 soldier level, 3 leader's weapon,
//   4 money box, 5 metal box, 6 cash truck money.
//
// A point whose reward can give no more hides itself: the army's weapon
// level or the soldiers' level at its highest (past the top the gun tables
// and the soldier looks have nothing to show), the level's squad already
// out, the leader already holding the reward's gun.
//
// First-frame order: points run before the pop-up (ExecutionOrder), so that
// the points present at level start clear SetObjectsForReward of an earlier
// level's subscribers before the pop-up of this level subscribes.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Collider;
}

class CharWeaponsController;
class MoneyManager;
class ReforgeWeaponUpgradeController;
class RewardBotCommandManager;
class UnitsPurchaseController;

enum RewardIndex : int {
  kRewardSuicideSquad = 0,
  kRewardWeaponsArmy = 1,
  kRewardUnitLvl = 2,
  kRewardCharWeapon = 3,
  kRewardMoneyAirDrop = 4,
  kRewardGunsAirDrop = 5,
  kRewardMoneyIncasatorCar = 6,
  kRewardCount = 7,
};

// What a point hands the pop-up when it opens or closes it.
struct RewardOffer {
  engine::Ref<RewardBotCommandManager> rewardBotCommandManager;
  engine::Ref<ReforgeWeaponUpgradeController> reforgeWeaponUpgradeController;
  bool isOpened = false;
  int index = 0;
  engine::Ref<engine::GameObject> point;
  engine::Ref<UnitsPurchaseController> unitsPurchaseController;
  engine::Ref<CharWeaponsController> charWeaponsController;
  engine::Ref<MoneyManager> moneyManager;
};

class RewardButtonPopUpActivator : public engine::Behaviour {
 public:
  static constexpr const char* CurrentRewardThingIndexKey = "currentRewardThingIndexPrefsId";

  // Designer fields.
  engine::Ref<engine::GameObject> buyImage;  ///< shown at creation
  engine::Ref<engine::GameObject> lockIcon;  ///< hidden at creation
  engine::Ref<MoneyManager> _moneyManager;   ///< the player leader's wallet: the one who may use it
  engine::Ref<RewardBotCommandManager> _rewardBotCommandManager;
  engine::Ref<ReforgeWeaponUpgradeController> _reforgeWeaponUpgradeController;
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;
  engine::Ref<CharWeaponsController> charWeaponsController;
  int index = 0;                          ///< [0..6] the reward offered
  bool isSuicideSquadAndMiniGun = false;  ///< alternates between rewards 3 and 0 level by level

  // State.
  bool isReadyToPress = false;  ///< the leader is on the point
  bool isUpgrading = false;     ///< the pop-up was opened during this stay
  bool isLockedUpgrading = false;
  engine::Vec3 previous{0};
  float velocity = 1;  ///< [m/s] the leader's last measured speed; 1: not measured
  int currentRewardThingIndex = 0;
  engine::Ref<engine::GameObject> rewardModel;

  // Raised to open (isOpened) or close the pop-up.
  static inline engine::Event<const RewardOffer&> SetObjectsForReward;

  int Index() const { return index; }
  void SetIndex(int v) { index = v; }
  int CurrentRewardThingIndex() const { return currentRewardThingIndex; }
  void SetCurrentRewardThingIndex(int v);
  engine::GameObject* RewardModel() const { return rewardModel.get(); }
  void SetRewardModel(engine::GameObject* g) { rewardModel.Reset(g); }

  // Whether the point's reward can be given now. A level reward at its top is
  // Maxed; the army's weapon level waits (NotYet) until the workshop is in play,
  // since the workshop starts its level afresh when it opens.
  enum class Offerable { Yes, NotYet, Maxed };
  Offerable CanOffer() const;
  RewardOffer Offer(bool isOpened) const;

  int ExecutionOrder() const override { return -10; }
  const char* TypeName() const override { return "RewardButtonPopUpActivator"; }

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  bool IsOwnLeader(const engine::Collider* other) const;
  // The top soldier level, looked up once (the scan allocates; a steady frame must not).
  int UnitLvlTop() const;
  mutable bool unitLvlTopKnown_ = false;
  mutable int unitLvlTop_ = -1;

  bool alternated_ = false;  // this point has taken the level's alternating choice
};

// The highest soldier level the barracks' soldier-level zone sells; -1 when
// the level has none for it.
int MaxUnitLvlOf(const UnitsPurchaseController& barracks);
