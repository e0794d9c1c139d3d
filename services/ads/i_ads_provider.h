#pragma once
// IAdsProvider: what the ad service needs of an ad-mediation SDK. The game has
// one implementation, MaxSDKProvider; tests may bring their own.
#include <functional>
#include <string>

class AdsSystem;

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;

  virtual void Init(AdsSystem* system) = 0;
  virtual bool IsAvailableReward() = 0;
  // `onFinish(true)`: the reward was earned.
  virtual void ShowRewardedVideo(std::function<void(bool)> onFinish,
                                 const std::string& placement) = 0;
  virtual bool IsAvailableInter() = 0;
  virtual void ShowInterstitial(std::function<void(bool)> onFinish,
                                const std::string& placement) = 0;
  // Whether the player tapped the rewarded ad last shown.
  virtual bool ClickedOnRewarded() = 0;
  // Once the SDK is up: hook the ad events and ask for the first ads.
  virtual void InitialInitAds() = 0;
};
