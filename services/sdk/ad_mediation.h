#pragma once
// sdk::AdMediation: the ad-mediation SDK the game talks to, here a local ad
// network of our own.
//
// It behaves like the real kind as far as the game can tell:
// - initialisation needs a well-formed SDK key and completes on a later frame;
// - a load by ad unit id completes after `loadDelaySeconds`, and a share
//   `failureShare` of loads fail (no fill), drawn from a stream seeded by
//   engine::Random so that headless runs repeat; with no network every load fails;
// - showing a ready ad puts up a full-screen card with a countdown; a rewarded
//   ad grants its reward only when the countdown runs out;
// - every outcome arrives as an event on a later frame, never inside the call
//   that caused it.
// Time is the engine's unscaled time, so ads play on while the game is paused.
//
// The card is drawn by a UI view, which reads Card() and calls CloseCard().
// With no view attached (headless runs, tests) an ad closes by itself at the
// end of its countdown.
//
// The SDK key and ad unit ids are secrets of the app's ad account: nothing
// here ever writes them to the log.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/sdk/sdk_event.h"

namespace engine {
class Settings;
}

namespace sdk {

enum class AdKind { Interstitial, Rewarded };

const char* AdKindName(AdKind kind);  // "interstitial", "rewarded"

struct AdInfo {
  std::string adUnitId;  ///< the unit shown or loaded; a secret, never log it
  AdKind kind = AdKind::Interstitial;
  std::string networkName = "local";
  double revenue = 0;  ///< [currency units] [>=0] filled on revenue-paid events
};

enum class AdErrorCode {
  NotInitialized = -5,   ///< the SDK has not finished initialising
  InvalidAdUnit = -6,    ///< the id is not 16 lower-case hexadecimal digits
  NoNetwork = -1009,     ///< no connection when the load came to an end
  NoFill = 204,          ///< the network had no ad to give
  NotReady = -24,        ///< show asked for an ad that was not loaded
  AlreadyShowing = -23,  ///< another ad is on screen
};

struct AdErrorInfo {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

// The network's parameters; settings "ads.*" give them in the game.
struct AdNetworkConfig {
  float loadDelaySeconds = 2.0f;           ///< [s] [>=0] from a load request to a ready ad
  float failureShare = 0.1f;               ///< [0..1] share of loads that fail
  float interstitialLengthSeconds = 5.0f;  ///< [s] [>0] until the card can be closed
  float rewardedLengthSeconds = 15.0f;     ///< [s] [>0] until the reward is earned

  // Reads ads.load_delay_seconds, ads.failure_share, ads.interstitial_length_seconds
  // and ads.rewarded_length_seconds; out-of-range values are brought into range.
  static AdNetworkConfig FromSettings(const engine::Settings& settings);
};

// What a UI view needs to draw the full-screen ad card.
struct AdCardState {
  bool showing = false;
  AdKind kind = AdKind::Interstitial;
  float secondsLeft = 0;      ///< [s] countdown shown on the card
  bool canClose = false;      ///< the close button is live
  bool rewardEarned = false;  ///< rewarded: watched to the end
};

using AdEvent = SdkEvent<const std::string&, const AdInfo&>;
using AdFailedEvent = SdkEvent<const std::string&, const AdErrorInfo&>;
using AdDisplayFailedEvent = SdkEvent<const std::string&, const AdErrorInfo&, const AdInfo&>;
using AdRewardEvent = SdkEvent<const std::string&, const AdReward&, const AdInfo&>;

struct InterstitialEvents {
  AdEvent OnAdLoadedEvent;
  AdFailedEvent OnAdLoadFailedEvent;
  AdEvent OnAdDisplayedEvent;
  AdDisplayFailedEvent OnAdDisplayFailedEvent;
  AdEvent OnAdClickedEvent;
  AdEvent OnAdHiddenEvent;
};

struct RewardedEvents {
  AdEvent OnAdLoadedEvent;
  AdFailedEvent OnAdLoadFailedEvent;
  AdEvent OnAdDisplayedEvent;
  AdDisplayFailedEvent OnAdDisplayFailedEvent;
  AdEvent OnAdClickedEvent;
  AdEvent OnAdHiddenEvent;
  AdEvent OnAdRevenuePaidEvent;
  AdRewardEvent OnAdReceivedRewardEvent;
};

class AdMediation {
 public:
  // [SECTION] set-up
  // Fixes the network's parameters; without it, InitializeSdk reads them from
  // engine::Settings::Current().
  static void Configure(const AdNetworkConfig& config);
  static const AdNetworkConfig& Config();
  static void SetSdkKey(std::string_view key);
  static void SetUserId(std::string_view userId);
  // Starts initialising; completes on the next Advance when the key is
  // well-formed (86 letters, digits, '-' and '_'), else stays uninitialised
  // with one error line. A call once initialised does nothing.
  static void InitializeSdk();
  static bool IsInitialized();
  static SdkEvent<>& OnSdkInitializedEvent();

  static void SetHasUserConsent(bool consent);
  static bool HasUserConsent();
  static void SetIsAgeRestrictedUser(bool restricted);
  static bool IsAgeRestrictedUser();

  // [SECTION] ads by unit id
  // A load while the unit is loading or ready is ignored.
  static void LoadInterstitial(std::string_view adUnitId);
  static bool IsInterstitialReady(std::string_view adUnitId);
  static void ShowInterstitial(std::string_view adUnitId);
  static void LoadRewardedAd(std::string_view adUnitId);
  static bool IsRewardedAdReady(std::string_view adUnitId);
  static void ShowRewardedAd(std::string_view adUnitId);

  static InterstitialEvents& Interstitial();
  static RewardedEvents& Rewarded();

  // [SECTION] the ad card
  static AdCardState Card();
  // The close button: false (and nothing happens) while it is not live.
  // Closing a rewarded ad before its end forfeits the reward.
  static bool CloseCard();
  // A tap on the ad itself; false when no ad is showing.
  static bool ClickCard();
  // A UI view that draws the card attaches itself; the ad then waits for
  // CloseCard() instead of closing by itself.
  static void SetCardViewAttached(bool attached);
  static bool CardViewAttached();

  // [SECTION] time
  // Moves the network on by `seconds` of real time and delivers the events
  // due. The engine calls it once a frame with the unscaled step.
  static void Advance(float seconds);

  // Whether `key` is well-formed / `id` is 16 lower-case hexadecimal digits.
  static bool IsWellFormedSdkKey(std::string_view key);
  static bool IsWellFormedAdUnitId(std::string_view id);

  // Back to a fresh, uninitialised SDK with no subscribers (static reset).
  static void Reset();
};

}  // namespace sdk
