/*
 * Sells the selected skin for gems or for a watched rewarded ad. SetSelecter chooses the skin, and
 * Buy passes isAds to BuySkin, which checks the sale and takes one of the two paths. Both end in
 * Grant, except that an ad answered after the shop is gone writes ownership straight to Prefs. A
 * pending flag in Prefs spans the ad from just before it is shown until its answer, and
 * CheckAddForced reports one left standing.
 */
#include "game/skins/skin_buyer.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/economy/gems_valute_manager.h"
#include "game/skins/skin_holders.h"
#include "game/skins/skin_selecters.h"
#include "services/ads/ads_system.h"
#include "services/ads/image_blocker_event.h"
#include "services/analytics/analytics_handler.h"

TURF_REGISTER_COMPONENT(SkinBuyer, "SkinBuyer", engine::Behaviour) {
  // The data name BuySkin binds to Buy, which takes no argument and lets isAds choose how to pay.
  t.Field("buttonImage", &SkinBuyer::buttonImage)
      .Field("purchaseEffect", &SkinBuyer::purchaseEffect)
      .Field("_audioSource", &SkinBuyer::_audioSource)
      .Field("buttonWithoutInternet", &SkinBuyer::buttonWithoutInternet)
      .Field("isAds", &SkinBuyer::isAds)
      .Field("imageBlocker", &SkinBuyer::imageBlocker)
      .Method("BuySkin", &SkinBuyer::Buy);
}

engine::Event<>& SkinBuyer::DisableImageBlocker() { return DisableImageBlockerEvent(); }

// [SECTION] set-up
void SkinBuyer::Awake() { DisableImageBlocker().Reset(); }

void SkinBuyer::Start() {
  // The handler can outlive this buyer, hence the reference tested at each call instead of a
  // captured this.
  engine::Ref<SkinBuyer> self(this);
  DisableImageBlocker() += [self] {
    if (SkinBuyer* b = self.get()) b->HideBlocker();
  };
  FindServices();
  if (!buttonImage) buttonImage.Reset(GetComponent<engine::Image>());
}

// Called again before each use, so a service that appears late is still picked up; one already
// found is not searched for again.
void SkinBuyer::FindServices() {
  if (!_adsSystem) _adsSystem.Reset(engine::FindObjectOfType<AdsSystem>());
  if (!_analyticsHandler) _analyticsHandler.Reset(engine::FindObjectOfType<AnalyticsHandler>());
}

void SkinBuyer::OnEnable() {
  HideBlocker();
  CheckAdsButton();
}

// The argument is ignored: the blocker comes down on pausing and on resuming alike.
void SkinBuyer::OnApplicationPause(bool) { HideBlocker(); }

void SkinBuyer::HideBlocker() {
  if (engine::GameObject* b = imageBlocker.get()) b->SetActive(false);
}

void SkinBuyer::SetSelecter(SkinSelecter* selecter) {
  // A failed cast gives null, so choosing a weapon skin clears the character one and the reverse;
  // a null selecter clears both.
  _charSkinSelecter.Reset(dynamic_cast<CharSkinSelecter*>(selecter));
  _weaponSkinSelecter.Reset(dynamic_cast<WeaponSkinSelecter*>(selecter));
}

SkinSelecter* SkinBuyer::Selecter() const {
  if (SkinSelecter* s = _charSkinSelecter.get()) return s;
  return _weaponSkinSelecter.get();
}

// [SECTION] the ad button's variants
void SkinBuyer::CheckAdsButton() {
  FindServices();
  SkinSelecter* skin = Selecter();
  // At a price of 100, a player with 100 gems loses the ad button and one with 99 keeps it.
  if (isAds && skin && skin->Price() <= GemsValuteManager::GemsCount())
    gameObject()->SetActive(false);  // the player can pay with gems
  AdsSystem* ads = _adsSystem.get();
  if (engine::GameObject* offline = buttonWithoutInternet.get())
    offline->SetActive(!ads || !ads->IsAvailableRV());
}

void SkinBuyer::CheckAddForced() {
  if (engine::Prefs::GetInt(SkinAdPendingKey, 0) != 1) return;
  FindServices();
  if (AnalyticsHandler* a = _analyticsHandler.get())
    a->AdWatch("rewarded", engine::Prefs::GetString(PlacementRewardKey, " "), "canceled");
  // Cleared after the report, so the same ad is not counted again at the next call.
  engine::Prefs::SetInt(SkinAdPendingKey, 0);
}

// [SECTION] buying
void SkinBuyer::Refuse() {
  // Presses during the shake are ignored, since a second punch would start from a button already
  // off its place.
  if (isShaked) return;
  isShaked = true;
  if (engine::Image* image = buttonImage.get()) {
    auto get = [image] { return image->color; };
    auto set = [image](engine::Color c) { image->color = c; };
    // Red for 0.25 s and back to white for 0.25 s, which together last as long as the 0.5 s punch
    // below.
    engine::TweenColor(image, get, set, {1, 0, 0, 1}, 0.25f).OnComplete([image, get, set] {
      engine::TweenColor(image, get, set, {1, 1, 1, 1}, 0.25f);
    });
  }
  const float r1 = engine::Random::Range(-20.0f, 30.0f), r2 = engine::Random::Range(-20.0f, 30.0f);
  engine::Ref<SkinBuyer> self(this);
  engine::TweenPunchPosition(transform(), {r1, r2, 5}, 0.5f, 9, 1).OnComplete([self] {
    if (SkinBuyer* b = self.get()) b->isShaked = false;
  });
}

void SkinBuyer::Grant(SkinSelecter& skin, const char* unlockType) {
  // Ownership is recorded first. The effect, sound and report that follow are each optional, and a
  // missing one skips only its own step.
  skin.MarkOwned();
  if (SkinLookHolder* holder = skin.Holder(); holder && purchaseEffect)
    engine::Instantiate(purchaseEffect, holder->transform()->position() + skin.EffectOffset(),
                        engine::math::Identity());
  if (engine::AudioSource* a = _audioSource.get()) a->Play();
  if (AnalyticsHandler* a = _analyticsHandler.get())
    a->BuySkin(skin.SkinType(), skin.SkinName(), "common", unlockType);
}

void SkinBuyer::BuySkin(bool isForAds) {
  FindServices();
  SkinSelecter* skin = Selecter();
  // These checks serve both ways of paying; a negative price bars the ad path too.
  if (!skin || skin->IsOpened() || !skin->IsForSale() || skin->Price() < 0) return Refuse();
  if (!isForAds) {
    const int gems = GemsValuteManager::GemsCount();
    if (gems < skin->Price()) return Refuse();
    // The check above already ensures enough gems: 120 at a price of 100 leaves 20.
    GemsValuteManager::SetGemsCount(std::max(gems - skin->Price(), 0));
    Grant(*skin, "random_currency");
    return;
  }
  AdsSystem* ads = _adsSystem.get();
  if (!ads || !ads->CanUseAds()) return Refuse();
  const std::string placement = skin->Placement();
  const bool available = ads->IsAvailableRV();
  // Reported whether or not an ad is ready, so it has to come before the early return below.
  if (AnalyticsHandler* a = _analyticsHandler.get())
    a->AdAvailable("rewarded", placement, available);
  if (!available) {
    if (engine::GameObject* offline = buttonWithoutInternet.get()) offline->SetActive(true);
    return;
  }
  if (engine::GameObject* b = imageBlocker.get()) b->SetActive(true);
  if (dynamic_cast<WeaponSkinSelecter*>(skin))
    if (engine::GameObject* offline = buttonWithoutInternet.get()) offline->SetActive(false);
  if (AnalyticsHandler* a = _analyticsHandler.get()) a->AdStarted("rewarded", placement, "started");
  // Both keys are written before the ad is shown: the process may end while it plays, and an
  // answer that came at once would otherwise clear the flag before it was set.
  engine::Prefs::SetInt(SkinAdPendingKey, 1);
  engine::Prefs::SetString(PlacementRewardKey, placement);
  // The answer may come after the hub is gone: everything it touches is held
  // by reference and tested first.
  engine::Ref<SkinBuyer> self(this);
  // Held apart from the buyer's selection, which may move to another skin while the ad plays; the
  // reward goes to the skin the ad was started for.
  engine::Ref<SkinSelecter> sold(skin);
  engine::Ref<AnalyticsHandler> analytics = _analyticsHandler;
  // Built now because a skin that is gone can no longer be asked for it; ID 3 gives the prefix
  // followed by 3.
  const std::string ownedKey = skin->OwnedKeyPrefix() + std::to_string(skin->ID());
  ads->ShowRewarded(
      [self, sold, analytics, placement, ownedKey](bool watched) {
        // The report and the cleared flag come before any test of the buyer, so they happen even
        // when the shop is gone or the ad was not finished.
        if (AnalyticsHandler* a = analytics.get())
          a->AdWatch("rewarded", placement, watched ? "watched" : "canceled");
        engine::Prefs::SetInt(SkinAdPendingKey, 0);
        SkinBuyer* buyer = self.get();
        if (buyer) buyer->HideBlocker();
        if (!watched) return;
        SkinSelecter* s = sold.get();
        // Grant needs both the buyer and the skin. If either is gone, only the ownership key is
        // written, with no effect, sound or purchase report.
        if (buyer && s) {
          buyer->Grant(*s, "specific_ads");
        } else {
          // The shop is gone: the skin is the player's all the same.
          engine::Prefs::SetInt(ownedKey, 1);
        }
      },
      placement);
}
