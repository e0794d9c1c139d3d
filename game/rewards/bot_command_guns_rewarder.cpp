/*
 * Opens and closes the level's reward pop-up, plays a rewarded ad when a reward button is pressed,
 * and pays out once the ad was watched. A reward point raises a static event that lands in
 * SetObjects, which stores the offer and shows its button. A press goes through ApplyReward, whose
 * checks end in ShowRewarded; the ad's callback then calls Grant and hides the point and the
 * pop-up. The press guard, the stored offer and the point reference are the state that Update and
 * ApplyReward share. A flag in the preferences spans the ad, so Start can report one that was cut
 * short.
 */
#include "game/rewards/bot_command_guns_rewarder.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/allies/bot_command.h"
#include "game/army/barracks.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/rewards/reward_valutes_count.h"
#include "game/skins/skin_holders.h"
#include "services/ads/ads_system.h"
#include "services/ads/max_sdk_provider.h"
#include "services/analytics/analytics_handler.h"

TURF_REGISTER_COMPONENT(BotCommandGunsRewarder, "BotCommandGunsRewarder", engine::Behaviour) {
  using B = BotCommandGunsRewarder;
  t.Field("buttons", &B::buttons)
      .Field("rewardImages", &B::rewardImages)
      .Field("buttonWithoutInternet", &B::buttonWithoutInternet)
      .Field("_rewardValutesCount", &B::_rewardValutesCount)
      .Field("airdropMoneyText", &B::airdropMoneyText)
      .Field("airdropGunsText", &B::airdropGunsText)
      .Field("incasatorCarText", &B::incasatorCarText)
      .Method("ApplySuicideSquadReward", &B::ApplySuicideSquadReward)
      .Method("ApplyWeaponsArmyUpgradeReward", &B::ApplyWeaponsArmyUpgradeReward)
      .Method("ApplyUnitLvlUpgradeReward", &B::ApplyUnitLvlUpgradeReward)
      .Method("ApplyCharWeaponUpgradeReward", &B::ApplyCharWeaponUpgradeReward)
      .Method("ApplyMoneyAirDropReward", &B::ApplyMoneyAirDropReward)
      .Method("ApplyGunsAirDropReward", &B::ApplyGunsAirDropReward)
      .Method("ApplyMoneyIncasatorCarReward", &B::ApplyMoneyIncasatorCarReward)
      .Method("DeclineReward", &B::DeclineReward);
}

const char* BotCommandGunsRewarder::Placement(int index) {
  // Listed in RewardIndex order, so a new reward needs its entry at the same position. Rewards 4
  // and 5 share one name, so reports by placement don't tell the money box from the metal box.
  static const char* const kPlacements[kRewardCount] = {
      "suicide_squad",     "weapon_army_upgrade",
      "units_Lvl_upgrade", "mainChar_weapon_upgrade",
      "air_drop",          "air_drop",
      "incasator_car"};
  return index >= 0 && index < kRewardCount ? kPlacements[index] : "";
}

// [SECTION] set-up
void BotCommandGunsRewarder::Start() {
  // The event is static and can outlive this pop-up, so the handler holds a reference it can test
  // instead of a bare pointer; once the pop-up is gone the call does nothing.
  engine::Ref<BotCommandGunsRewarder> self(this);
  RewardButtonPopUpActivator::SetObjectsForReward += [self](const RewardOffer& o) {
    if (BotCommandGunsRewarder* popUp = self.get()) popUp->SetObjects(o);
  };
  // Must come before the pending-ad report below, which needs the analytics handler; without one
  // the flag is still cleared and nothing is reported.
  FindServices();
  StartCoroutine(ConnectionCheck());
  // An ad the process did not live to see end is reported as canceled.
  if (engine::Prefs::GetInt(AdPendingKey, 0) == 1) {
    if (AnalyticsHandler* a = _analyticsHandler.get())
      a->AdWatch("rewarded", engine::Prefs::GetString(PlacementRewardKey, " "), "canceled");
    engine::Prefs::SetInt(AdPendingKey, 0);
  }
  // Hidden only after subscribing: from here on SetObjects is what brings the pop-up back.
  gameObject()->SetActive(false);
  // Zeroed here and raised by one in the ad callback for an ad watched to the end.
  MaxSDKProvider::continueeAdd = 0;
  // Grant reads the same amounts, so the labels show what is really paid; an amount of 50 reads
  // "+50".
  const RewardValutesCount& amounts = RewardValutesCount::Of(_rewardValutesCount);
  auto label = [](const engine::Ref<engine::Text>& text, int amount) {
    if (engine::Text* t = text.get()) t->text = "+" + std::to_string(amount);
  };
  label(airdropMoneyText, amounts.moneyForAirDropBox);
  label(airdropGunsText, amounts.gunsForAirDropBox);
  label(incasatorCarText, amounts.moneyForIncasatorCar);
}

// Looks up only what is still unset, so it can be called again cheaply; ApplyReward does so to
// catch a service that did not exist at Start.
void BotCommandGunsRewarder::FindServices() {
  if (!_adsSystem) _adsSystem.Reset(engine::FindObjectOfType<AdsSystem>());
  if (!_analyticsHandler) _analyticsHandler.Reset(engine::FindObjectOfType<AnalyticsHandler>());
}

engine::Routine BotCommandGunsRewarder::ConnectionCheck() {
  engine::Log("INTERNET!!!");
  ShowOfflineButton();
  co_await engine::NextFrame{};
}

// A missing ads service counts as no ad ready, so the offline button appears in both cases.
void BotCommandGunsRewarder::ShowOfflineButton() {
  const AdsSystem* ads = _adsSystem.get();
  if (engine::GameObject* offline = buttonWithoutInternet.get())
    offline->SetActive(!ads || !ads->IsAvailableRV());
}

void BotCommandGunsRewarder::OnEnable() {
  // A press's 1 s guard runs while the pop-up is shown; a pop-up opened
  // afresh takes a press at once.
  isClicked = false;
  time = 0;
  // The service is unset until FindServices has run; for that first time ConnectionCheck, started
  // from Start, sets the offline button.
  if (!_adsSystem) return;
  if (_adsSystem->IsAvailableRV()) engine::Log("INTERNET!!!");
  ShowOfflineButton();
}

// [SECTION] opening and closing
void BotCommandGunsRewarder::SetObjects(const RewardOffer& o) {
  // The offer and its point are stored before the pop-up is activated, because Update hides a
  // pop-up whose point is missing or inactive. Activation also runs OnEnable, which clears the
  // press guard of an earlier showing.
  offer = o;
  currentRewardActivator = o.point;
  gameObject()->SetActive(o.isOpened);
  // Entries are matched by position, so both lists must follow the reward indices. An index past
  // the end of a list leaves all its entries hidden, and empty entries are skipped.
  auto showOnly = [&](const std::vector<engine::Ref<engine::GameObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (engine::GameObject* g = list[i].get()) g->SetActive(static_cast<int>(i) == o.index);
  };
  showOnly(buttons);
  showOnly(rewardImages);
}

void BotCommandGunsRewarder::Update() {
  if (isClicked) {
    time += engine::Time::deltaTime();
    // Strictly more than a second: with frames of 0.4 s the sums are 0.4, 0.8 and 1.2, so the
    // third frame releases the button.
    if (time > 1) {
      isClicked = false;
      time = 0;
    }
  }
  // The point went away under the open pop-up (its offer expired, it was maxed).
  const engine::GameObject* point = currentRewardActivator.get();
  if (!point || !point->activeInHierarchy()) Hide();
}

void BotCommandGunsRewarder::Hide() { gameObject()->SetActive(false); }

void BotCommandGunsRewarder::HidePointAndPopUp() {
  if (engine::GameObject* point = currentRewardActivator.get()) point->SetActive(false);
  Hide();
}

// [SECTION] rewards
void BotCommandGunsRewarder::ApplyReward(int index) {
  // The guard is set before any check, so a second press within the second is dropped even when
  // the first one was refused.
  if (isClicked) return;
  isClicked = true;
  time = 0;
  FindServices();
  AdsSystem* ads = _adsSystem.get();
  // With ads unusable the point is withdrawn as well, and nothing is granted. The later refusals
  // hide just the pop-up, leaving the point in place; the leader has to step off and on again to
  // reopen it.
  if (!ads || !ads->CanUseAds()) return HidePointAndPopUp();
  // Only the reward the open point offers: the pop-up shows that button alone.
  const RewardOffer o = offer;
  if (o.index != index || !o.point || !o.point->activeInHierarchy()) return Hide();
  // Asked again here because the level may have risen since the pop-up opened. NotYet is refused
  // as well as Maxed.
  if (const auto* p = o.point->GetComponent<RewardButtonPopUpActivator>();
      p && p->CanOffer() != RewardButtonPopUpActivator::Offerable::Yes)
    return Hide();  // at the top already: refused, no ad
  const std::string placement = Placement(index);
  const bool available = ads->IsAvailableRV();
  // Reported before the availability check, so the figures include presses that found no ad.
  if (AnalyticsHandler* a = _analyticsHandler.get())
    a->AdAvailable("rewarded", placement, available);
  if (!available) return Hide();
  if (AnalyticsHandler* a = _analyticsHandler.get()) a->AdStarted("rewarded", placement, "started");
  // Written before the ad starts, so that if the process ends during the ad, the next Start finds
  // the flag together with the placement to report.
  engine::Prefs::SetInt(AdPendingKey, 1);
  engine::Prefs::SetString(PlacementRewardKey, placement);
  engine::Ref<BotCommandGunsRewarder> self(this);
  engine::Ref<AnalyticsHandler> analytics = _analyticsHandler;
  // The callback works on its own copy of the offer, since another point may replace the member
  // while the ad plays. The result is reported and the pending flag cleared before the pop-up is
  // tested, so both happen even if the level has gone; the grant needs the pop-up alive.
  ads->ShowRewarded(
      [self, analytics, placement, o](bool watched) {
        if (AnalyticsHandler* a = analytics.get())
          a->AdWatch("rewarded", placement, watched ? "watched" : "canceled");
        engine::Prefs::SetInt(AdPendingKey, 0);
        BotCommandGunsRewarder* popUp = self.get();
        if (!watched || !popUp) return;
        ++MaxSDKProvider::continueeAdd;
        popUp->Grant(o);
        if (engine::GameObject* point = o.point.get()) point->SetActive(false);
        popUp->Hide();
      },
      placement);
}

void BotCommandGunsRewarder::Grant(const RewardOffer& o) const {
  const RewardValutesCount& amounts = RewardValutesCount::Of(_rewardValutesCount);
  // Each case uses just the references its reward needs; one that is unset makes the case do
  // nothing.
  switch (o.index) {
    case kRewardSuicideSquad:
      if (RewardBotCommandManager* squad = o.rewardBotCommandManager.get())
        squad->SetOpenedBotCommand(1);
      break;
    case kRewardWeaponsArmy:
      // Without the store's fresh round: soldiers with a gun keep it, newly
      // armed ones take the new level's.
      if (ReforgeWeaponUpgradeController* w = o.reforgeWeaponUpgradeController.get()) {
        // The cost table's top takes precedence over the controller's own. With a top of 5, level
        // 4 becomes 5 and level 5 stays.
        const int top = w->_reforgeCosts ? w->_reforgeCosts->maxWeaponLvl : w->maxWeaponLvl;
        w->SetWeaponLvl(std::min(w->WeaponLvl() + 1, top));
      }
      break;
    case kRewardUnitLvl:
      // MaxUnitLvlOf gives -1 when no zone sells levels for this barracks; the inner max then
      // keeps the current level as the cap. At level 4 that is min(5, max(-1, 4)) = 4, so a
      // soldier level is not lowered.
      if (UnitsPurchaseController* b = o.unitsPurchaseController.get())
        b->SetUnitLvl(std::min(b->UnitLvl() + 1, std::max(MaxUnitLvlOf(*b), b->UnitLvl())));
      break;
    case kRewardCharWeapon:
      // The last look but one (the last is the locked look), for this level only.
      if (CharWeaponsController* guns = o.charWeaponsController.get())
        if (guns->Looks().size() >= 2) guns->WearForThisLevel(guns->LockedLook() - 1);
      break;
    case kRewardMoneyAirDrop:
      if (MoneyManager* w = o.moneyManager.get()) w->AddMoney(amounts.moneyForAirDropBox);
      break;
    case kRewardGunsAirDrop:
      if (MoneyManager* w = o.moneyManager.get()) w->AddMetal(amounts.gunsForAirDropBox);
      break;
    case kRewardMoneyIncasatorCar:
      if (MoneyManager* w = o.moneyManager.get()) w->AddMoney(amounts.moneyForIncasatorCar);
      break;
    default:
      break;
  }
}
