/*
 * Counts the cool-down frame by frame in the caller's variable and mirrors it to the preference
 * store.
 */
#include "services/ads/interstitial_cooldown.h"

#include "engine/platform/prefs.h"
#include "services/ads/ads_system.h"

float InterstitialCooldown::StoredTime() { return engine::Prefs::GetFloat(kTimerPrefs, 0.0f); }

bool InterstitialCooldown::Tick(AdsSystem* ads, float& timeForInterAd, float deltaTime) {
  if (!ads || !ads->IsShownReward()) return false;
  timeForInterAd += deltaTime;
  engine::Prefs::SetFloat(kTimerPrefs, timeForInterAd);
  if (timeForInterAd < kSeconds) return false;
  ads->SetIsShownReward(false);
  // The overshoot is dropped: a count of 40.01 also restarts from 0.
  timeForInterAd = 0;
  engine::Prefs::SetFloat(kTimerPrefs, 0.0f);
  return true;
}
