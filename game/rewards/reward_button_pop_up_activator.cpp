/*
 * Decides whether a reward can be offered at a spot, detects the player's leader standing still
 * there, and raises the event that opens or closes the pop-up. Awake may choose the reward from a
 * stored alternation, and OnEnable resets the stay. Trigger callbacks then mark the leader's
 * presence, while Update asks CanOffer, measures his speed and sends an Offer once he has stopped.
 * The pop-up calls CanOffer again before its ad, so both sides judge by the same rules.
 * Subscribers live in one static event shared by all points.
 */
#include "game/rewards/reward_button_pop_up_activator.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/allies/bot_command.h"
#include "game/army/barracks.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/skins/skin_holders.h"

TURF_REGISTER_COMPONENT(RewardButtonPopUpActivator, "RewardButtonPopUpActivator",
                        engine::Behaviour) {
  using R = RewardButtonPopUpActivator;
  t.Field("buyImage", &R::buyImage)
      .Field("lockIcon", &R::lockIcon)
      .Field("_moneyManager", &R::_moneyManager)
      .Field("_rewardBotCommandManager", &R::_rewardBotCommandManager)
      .Field("_reforgeWeaponUpgradeController", &R::_reforgeWeaponUpgradeController)
      .Field("_unitsPurchaseController", &R::_unitsPurchaseController)
      .Field("charWeaponsController", &R::charWeaponsController)
      .Field("index", &R::index, {0, kRewardCount - 1})
      .Field("isSuicideSquadAndMiniGun", &R::isSuicideSquadAndMiniGun);
}

TURF_STATIC_RESET({ RewardButtonPopUpActivator::SetObjectsForReward.Reset(); });

// Takes the highest top among the zones tied to this barracks: zones with 5 and 8 give 8. The -1
// for no zone makes CanOffer treat any level from 0 up as being at the top.
int MaxUnitLvlOf(const UnitsPurchaseController& barracks) {
  engine::Scene* scene = barracks.gameObject()->scene();
  if (!scene) return -1;
  int top = -1;
  for (const UnitLvlUpgrader* zone : scene->FindObjectsOfType<UnitLvlUpgrader>(true))
    if (zone->_unitsPurchaseController.get() == &barracks) top = std::max(top, zone->maxUnitLvl);
  return top;
}

// The stored value is what the next level's Awake flips, so call this once per level for the
// alternation to hold.
void RewardButtonPopUpActivator::SetCurrentRewardThingIndex(int v) {
  currentRewardThingIndex = v;
  engine::Prefs::SetInt(CurrentRewardThingIndexKey, v);
}

void RewardButtonPopUpActivator::Awake() {
  if (engine::GameObject* lock = lockIcon.get()) lock->SetActive(false);
  if (engine::GameObject* buy = buyImage.get()) buy->SetActive(true);
  isLockedUpgrading = false;
  if (isSuicideSquadAndMiniGun) {
    // A fresh install offers the leader's gun first, the squad the level after.
    // One flip per level: a second alternating point in the level follows the
    // first (two flips would offer last level's reward again, for good).
    const RewardButtonPopUpActivator* first = nullptr;
    for (const auto* other : engine::FindObjectsOfType<RewardButtonPopUpActivator>(true))
      if (other != this && other->isSuicideSquadAndMiniGun && other->alternated_) first = other;
    if (first) {
      // Assigned directly, without the setter: the first point has already stored this level's
      // choice.
      currentRewardThingIndex = first->currentRewardThingIndex;
    } else {
      // A stored 0 gives 3 and stores 3; the next level reads 3, gives 0 and stores 0.
      const int last = engine::Prefs::GetInt(CurrentRewardThingIndexKey, 0);
      SetCurrentRewardThingIndex(last == 0 ? kRewardCharWeapon : kRewardSuicideSquad);
    }
    index = currentRewardThingIndex;
    // Set once the choice is final, since points created later look for this flag and copy the
    // index.
    alternated_ = true;
  }
}

void RewardButtonPopUpActivator::OnEnable() {
  // A speed of 1 stands for not measured, so a leader already on the spot must be seen standing
  // still before the pop-up opens.
  velocity = 1;
  isUpgrading = false;
  isReadyToPress = false;
  // A money/metal point offers the other box each time it is shown again.
  if (index == kRewardMoneyAirDrop)
    index = kRewardGunsAirDrop;
  else if (index == kRewardGunsAirDrop)
    index = kRewardMoneyAirDrop;
}

void RewardButtonPopUpActivator::Start() {
  // A point that first appears during play, such as an air drop, must not clear the event, or the
  // pop-up already subscribed would stop hearing any point.
  if (UIManager::currentState != GameState::Game) SetObjectsForReward.Reset();
}

// An unset reference counts as Maxed, so a point lacking what its reward needs hides itself in
// Update. The money and metal rewards have no limit and are offered at all times.
RewardButtonPopUpActivator::Offerable RewardButtonPopUpActivator::CanOffer() const {
  switch (index) {
    case kRewardWeaponsArmy: {
      const ReforgeWeaponUpgradeController* workshop = _reforgeWeaponUpgradeController.get();
      if (!workshop) return Offerable::Maxed;
      const int top =
          workshop->_reforgeCosts ? workshop->_reforgeCosts->maxWeaponLvl : workshop->maxWeaponLvl;
      if (workshop->WeaponLvl() >= top) return Offerable::Maxed;
      // Its zone hides at the top; below it, shown means the workshop was bought.
      return workshop->gameObject()->activeInHierarchy() ? Offerable::Yes : Offerable::NotYet;
    }
    case kRewardUnitLvl: {
      const UnitsPurchaseController* barracks = _unitsPurchaseController.get();
      if (!barracks || barracks->UnitLvl() >= UnitLvlTop()) return Offerable::Maxed;
      return Offerable::Yes;
    }
    case kRewardSuicideSquad: {
      // One squad a level: once it is out there is nothing more to open.
      const RewardBotCommandManager* squad = _rewardBotCommandManager.get();
      // Any state other than 1 still allows the offer; Grant sets exactly 1.
      return squad && squad->OpenedBotCommand() != 1 ? Offerable::Yes : Offerable::Maxed;
    }
    case kRewardCharWeapon: {
      // The last look but one, unless the leader wears it already.
      const CharWeaponsController* guns = charWeaponsController.get();
      // The size test also protects the subtraction below, which is unsigned and would wrap for a
      // single look. With five looks the reward is the one at index 3.
      if (!guns || guns->Looks().size() < 2) return Offerable::Maxed;
      const auto& looks = guns->Looks();
      const engine::GameObject* reward = looks[looks.size() - 2].get();
      // An empty reward entry is not compared, so it can't pass for worn when the leader wears
      // nothing.
      return reward && reward == guns->WornLook() ? Offerable::Maxed : Offerable::Yes;
    }
    default:
      return Offerable::Yes;
  }
}

// The result is cached even when it is -1, so zones added after the first call are not seen.
int RewardButtonPopUpActivator::UnitLvlTop() const {
  if (!unitLvlTopKnown_) {
    if (const UnitsPurchaseController* barracks = _unitsPurchaseController.get())
      unitLvlTop_ = MaxUnitLvlOf(*barracks);
    unitLvlTopKnown_ = true;
  }
  return unitLvlTop_;
}

// The index is copied as it is now; a later swap between money and metal in OnEnable does not
// change an offer already handed out.
RewardOffer RewardButtonPopUpActivator::Offer(bool isOpened) const {
  return RewardOffer{.rewardBotCommandManager = _rewardBotCommandManager,
                     .reforgeWeaponUpgradeController = _reforgeWeaponUpgradeController,
                     .isOpened = isOpened,
                     .index = index,
                     .point = engine::Ref<engine::GameObject>(gameObject()),
                     .unitsPurchaseController = _unitsPurchaseController,
                     .charWeaponsController = charWeaponsController,
                     .moneyManager = _moneyManager};
}

// The tag alone would let in other leaders that carry it. The collider must sit on the very object
// that holds the wallet, so one on a child object does not count.
bool RewardButtonPopUpActivator::IsOwnLeader(const engine::Collider* other) const {
  const MoneyManager* wallet = _moneyManager.get();
  return other && wallet && other->CompareTag("PlayerLeader") &&
         other->gameObject() == wallet->gameObject();
}

// Marked during the stay, not on entry, so a leader already standing here when the point is shown
// again is noticed although OnEnable cleared the flag.
void RewardButtonPopUpActivator::OnTriggerStay(engine::Collider* other) {
  if (IsOwnLeader(other)) isReadyToPress = true;
}

void RewardButtonPopUpActivator::OnTriggerExit(engine::Collider* other) {
  if (!IsOwnLeader(other)) return;
  velocity = 1;
  isUpgrading = false;
  isReadyToPress = false;
  // Sent whether or not the pop-up was opened during this stay.
  SetObjectsForReward.Invoke(Offer(false));
}

void RewardButtonPopUpActivator::Update() {
  const Offerable offerable = CanOffer();
  if (offerable == Offerable::Maxed) {
    // At the top (bought in its zone or given by an earlier reward): nothing left to offer.
    if (isUpgrading) SetObjectsForReward.Invoke(Offer(false));
    gameObject()->SetActive(false);
    return;
  }
  const bool waiting = offerable == Offerable::NotYet;
  // Both icons are compared with their wanted state first, so they are switched only when it
  // changes.
  if (engine::GameObject* lock = lockIcon.get(); lock && lock->activeSelf() != waiting)
    lock->SetActive(waiting);
  if (engine::GameObject* buy = buyImage.get(); buy && buy->activeSelf() == waiting)
    buy->SetActive(!waiting);
  // Once opened, the pop-up is not opened again during the same stay, even if it was declined;
  // stepping off resets isUpgrading.
  if (waiting || !isReadyToPress || isUpgrading) return;
  const MoneyManager* wallet = _moneyManager.get();
  if (!wallet) return;
  // Measuring and opening take separate frames. A move of 0.05 m in 0.02 s gives 2.5 m/s; an
  // unchanged position on the next frame gives 0, and the frame after that opens the pop-up. The
  // first reading is taken against an old position, so it mostly just sets the starting point.
  if (velocity > 0) {
    const float dt = engine::Time::deltaTime();
    // A frame whose step is 0 says nothing about standing still.
    if (dt <= 0) return;
    const engine::Vec3 position = wallet->transform()->position();
    velocity = engine::math::Distance(position, previous) / dt;
    previous = position;
    return;
  }
  isUpgrading = true;
  SetObjectsForReward.Invoke(Offer(true));
}
