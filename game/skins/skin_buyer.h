#pragma once
// SkinBuyer: the shop's two buy buttons, one paying gems (isAds false) and one
// unlocking through a rewarded ad (isAds true), for the skin the selectors
// point them at. A refusal (too few gems, no ads) shakes the button.
//
// While a skin ad plays, "SkinAdPendingPrefs" holds 1 and "PlacementReward"
// its placement, so an ad cut off by the end of the process is reported as
// cancelled at the next visit to the hub. (The flag has its own key: the
// level progression keeps the level's difficulty label under
// "DifficultyOfLvl", a text, and a key holds one kind.)
//
// The ad's answer may come after the shop is gone: it holds the buyer and
// the skin through references that test false, never raw pointers.
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine
class AdsSystem;
class AnalyticsHandler;
class SkinSelecter;
class CharSkinSelecter;
class WeaponSkinSelecter;

class SkinBuyer : public engine::Behaviour {
 public:
  static constexpr const char* SkinAdPendingKey = "SkinAdPendingPrefs";
  static constexpr const char* PlacementRewardKey = "PlacementReward";

  // Raised by the ad provider when a rewarded ad closes: every buyer hides its blocker.
  static engine::Event<>& DisableImageBlocker();

  engine::Ref<CharSkinSelecter> _charSkinSelecter;
  engine::Ref<WeaponSkinSelecter> _weaponSkinSelecter;
  bool isShaked = false;                   ///< the refusal animation runs
  engine::Ref<engine::Image> buttonImage;  ///< none: the image on its own object
  engine::TemplateRef purchaseEffect;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<engine::GameObject> buttonWithoutInternet;  ///< shown when no rewarded ad is ready
  bool isAds = false;
  engine::Ref<engine::GameObject> imageBlocker;  ///< over the screen while an ad plays
  engine::Ref<AdsSystem> _adsSystem;
  engine::Ref<AnalyticsHandler> _analyticsHandler;

  CharSkinSelecter* GetCharSkinSelecter() const { return _charSkinSelecter.get(); }
  WeaponSkinSelecter* GetWeaponSkinSelecter() const { return _weaponSkinSelecter.get(); }
  // Points the buyer at a skin (and away from a skin of the other kind).
  void SetSelecter(SkinSelecter* selecter);
  SkinSelecter* Selecter() const;

  // Bound to the button: pays with gems, or with an ad on the ad button.
  void BuySkin(bool isForAds);
  void Buy() { BuySkin(isAds); }
  void CheckAdsButton();
  // Two frames after the hub starts: reports a skin ad an earlier run left unfinished.
  void CheckAddForced();

  const char* TypeName() const override { return "SkinBuyer"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Refuse();
  void HideBlocker();
  void Grant(SkinSelecter& skin, const char* unlockType);
  void FindServices();
};
