#pragma once
// MaxSDKProvider: the ad service's provider on the ad-mediation SDK. It loads
// a fresh ad after each use and retries a failed load a second later, for as
// long as it takes.
//
// A plain object, created once per app run by the first ad service; it is on
// no scene object. Its delayed retries run on game time from an engine frame
// hook, so they survive scene loads (and stand still at time scale 0).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/ads/i_ads_provider.h"

class MaxSDKProvider final : public IAdsProvider {
 public:
  static constexpr float kRetryDelaySeconds =
      1.0f;  ///< [s] game time before a failed load is retried

  // Raised and reset by the reward offers; the provider itself never reads it.
  static int continueeAdd;

  MaxSDKProvider(std::string interId, std::string rewardId);
  ~MaxSDKProvider() override;  // disposes
  MaxSDKProvider(const MaxSDKProvider&) = delete;
  MaxSDKProvider& operator=(const MaxSDKProvider&) = delete;

  // Sets the SDK key (setting ads.sdk_key) and initialises the SDK.
  void Init(AdsSystem* system) override;
  bool IsAvailableReward() override;
  void ShowRewardedVideo(std::function<void(bool)> onFinish, const std::string& placement) override;
  bool IsAvailableInter() override;
  // With no interstitial ready, asks for one; `onFinish` then waits for the
  // next interstitial that is displayed. A later call replaces it.
  void ShowInterstitial(std::function<void(bool)> onFinish, const std::string& placement) override;
  bool ClickedOnRewarded() override { return _clicked; }
  void InitialInitAds() override;

  // Leaves all fourteen SDK events.
  void Dispose();

  // Runs the retries that are due; the engine calls it every frame.
  void RunDueCalls();
  // Every live provider's RunDueCalls (the frame hook).
  static void RunDueCallsOfAll();
  size_t PendingCalls() const { return _delayed.size(); }

 private:
  using Operation = void (MaxSDKProvider::*)();
  void LoadInterstitial();
  void LoadRewardedAd();
  // The delayed call of a named provider operation, after `seconds` of game time.
  void Invoke(Operation op, float seconds);

  void SubscribeInterstitialEvents();
  void SubscribeRewardedEvents();

  // [SECTION] SDK event handlers
  void OnInterstitialLoaded() { _interFailures = 0; }
  void OnInterstitialLoadFailed(const std::string& reason);
  void OnInterstitialDisplayed();
  void OnInterstitialDisplayFailed();
  void OnInterstitialClicked() {}
  void OnInterstitialHidden();
  void OnRewardedAdLoaded() { _rewardFailures = 0; }
  void OnRewardedAdLoadFailed(const std::string& reason);
  void OnRewardedAdDisplayed();
  void OnRewardedAdDisplayFailed();
  void OnRewardedAdClicked();
  void OnRewardedAdHidden();
  void OnRewardedAdRevenuePaid() {}
  void OnRewardedAdReceivedReward();

  std::function<void(bool)> _finishIntertitialCallback;
  std::function<void(bool)> _finishRewardCallback;  // kept after use, as the SDK may answer twice
  std::string interId;
  std::string rewardId;
  bool _clicked = false;
  // Failed loads in a row: only the first of a run is logged, so a device
  // that is offline for an hour does not fill the log with retries.
  int _interFailures = 0;
  int _rewardFailures = 0;

  struct Delayed {
    double at;  // [s] game time
    Operation op;
  };
  std::vector<Delayed> _delayed;
  std::vector<uint64_t> _interSubs;
  std::vector<uint64_t> _rewardSubs;
};
