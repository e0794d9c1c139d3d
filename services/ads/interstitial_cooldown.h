#pragma once
// InterstitialCooldown: the spacing between interstitials. An ad sets the ad
// service's IsShownReward; the level's state machine then calls Tick every
// frame with the scaled step, and 40 seconds of game time later the flag is
// cleared. Both the flag and the time counted so far live in the preference
// store, so the cool-down carries over scene loads and restarts, and it stands
// still while the time scale is 0.
class AdsSystem;

struct InterstitialCooldown {
  static constexpr float kSeconds = 40.0f;  ///< [s] game time between interstitials
  static constexpr const char* kTimerPrefs = "timerForAdsPref";  ///< float, default 0

  // The time counted so far, as stored.
  static float StoredTime();
  // One frame of the count. With no ad service, or the flag down, nothing
  // happens. Otherwise `timeForInterAd` grows by `deltaTime` and is stored;
  // once it reaches 40 s the flag is cleared and the timer goes back to 0.
  // Returns true on the frame the cool-down ends.
  static bool Tick(AdsSystem* ads, float& timeForInterAd, float deltaTime);
};
