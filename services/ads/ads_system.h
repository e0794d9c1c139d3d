#pragma once
// AdsSystem: the game's only way to the ad-mediation SDK. A behaviour in each
// scene that shows ads; callers find it in the loaded scenes.
//
// The first ad service of the app run creates the provider, which then lives
// for the whole run; every ad service watches for the SDK to come up and then
// has the provider ask for ads.
//
// It also holds the interstitial cool-down flag (IsShownReward, stored under
// "ShownRewardPrefs"); the level's state machine counts the cool-down down
// (InterstitialCooldown).
//
// Callers of an offer follow one pattern: test availability (IsAvailableRV();
// for an interstitial, IsAvailableInter() and not IsShownReward()), report it,
// and if available report the start and show the ad; the completion reports
// the watch and grants a reward only on true.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/wait/wait_system.h"

class IAdsProvider;

class AdsSystem : public engine::Behaviour {
 public:
  // The preference key of the cool-down flag: 1 (default) no ad shown
  // recently, 0 an ad was shown and the interstitial cool-down runs.
  static constexpr const char* ShownRewardId = "ShownRewardPrefs";
  static constexpr float kInitWatchStepSeconds = 0.2f;  ///< [s] game time between SDK checks
  static constexpr float kInitRetrySeconds = 3.0f;      ///< [s] of checks before initialising again

  AdsSystem();
  ~AdsSystem() override;

  bool CanUseAds() const { return true; }
  // A network connection and a rewarded ad ready; offline, the provider is not asked.
  bool IsAvailableRV() const;
  // The provider's interstitial-ready answer (no connection test).
  bool IsAvailableInter() const;
  // `onFinish(true)`: the reward was earned. A call while an earlier rewarded
  // ad is still awaited ends that wait; its caller is never answered.
  void ShowRewarded(std::function<void(bool)> onFinish, const std::string& placement);
  // Straight to the provider; callers test availability first.
  void ShowInter(std::function<void(bool)> onFinish, const std::string& placement);

  bool IsShownReward() const;
  void SetIsShownReward(bool shown);
  bool ReturnClickedReward() const { return _lastRewardedClicked; }

  // Runs `action` after `time` seconds of game time on the scene's WaitSystem;
  // with no WaitSystem in the scene the action is dropped, with a warning.
  void WaitForSeconds(float time, std::function<void()> action);

  // The app run's provider (null before the first ad service wakes).
  static IAdsProvider* Provider();
  // Installs a provider before any ad service wakes (tests, tools); the ad
  // service then uses it instead of creating its own. Null removes it.
  static void SetProvider(std::unique_ptr<IAdsProvider> provider);

  bool IsRewardedRoutineRunning() const { return IsRoutineRunning(_current); }

  const char* TypeName() const override { return "AdsSystem"; }

 protected:
  void Awake() override;

 private:
  engine::Routine InitWatch();
  engine::Routine RewardedRoutine(std::function<void(bool)> onFinish, std::string placement);

  engine::Ref<Template::Scripts::Wait::WaitSystem> _waitSystem;
  bool _lastRewardedClicked = false;
  engine::RoutineHandle _current;
};
