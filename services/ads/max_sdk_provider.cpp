/*
 * Turns the mediation SDK's ad events into answers for the ad service and keeps asking for the
 * next ads. A show call stores the caller's callback and an SDK event answers it later: an
 * interstitial when it is displayed, a rewarded ad when the reward arrives or the display fails.
 * Failed loads go into a queue of delayed calls, which a frame hook runs for each live provider.
 * InitialInitAds has to run first, since without its subscriptions no event reaches the callbacks.
 */
#include "services/ads/max_sdk_provider.h"

#include <algorithm>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "services/ads/image_blocker_event.h"
#include "services/sdk/ad_mediation.h"

using sdk::AdMediation;

int MaxSDKProvider::continueeAdd = 0;

namespace {

// The constructor adds each provider and the destructor removes it, so the frame hook can reach
// them without owning them.
std::vector<MaxSDKProvider*>& LiveProviders() {
  static std::vector<MaxSDKProvider*> live;
  return live;
}

TURF_STATIC_RESET({ MaxSDKProvider::continueeAdd = 0; });

// Just before the SDK moves on (order 100), so a retry that falls due this
// frame starts loading in the same frame.
const bool kFrameHook =
    engine::RegisterFrameHook(engine::FramePhase::EndOfFrame, 90,
                              [](engine::Runtime&) { MaxSDKProvider::RunDueCallsOfAll(); });

// Calls a callback copied out first: the callee may install the next one.
void Answer(const std::function<void(bool)>& callback, bool result) {
  if (!callback) return;
  auto copy = callback;
  copy(result);
}

}  // namespace

MaxSDKProvider::MaxSDKProvider(std::string interstitialUnit, std::string rewardedUnit)
    : interId(std::move(interstitialUnit)), rewardId(std::move(rewardedUnit)) {
  LiveProviders().push_back(this);
}

MaxSDKProvider::~MaxSDKProvider() {
  // The SDK's events hold handlers that captured this object, so they must be unsubscribed before
  // it is gone.
  Dispose();
  auto& live = LiveProviders();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// The ad service calls this again after about three seconds of waiting for the SDK, so it may run
// several times before start-up succeeds.
void MaxSDKProvider::Init(AdsSystem* /*system*/) {
  AdMediation::SetSdkKey(engine::Settings::Current().GetString("ads.sdk_key", ""));
  AdMediation::InitializeSdk();
}

bool MaxSDKProvider::IsAvailableReward() { return AdMediation::IsRewardedAdReady(rewardId); }

void MaxSDKProvider::ShowRewardedVideo(std::function<void(bool)> onFinish,
                                       const std::string& /*placement*/) {
  // Stored before the show, so an event raised during that call already finds it. There is one
  // slot: a second show replaces a callback that is still waiting.
  _finishRewardCallback = std::move(onFinish);
  _clicked = false;
  AdMediation::ShowRewardedAd(rewardId);
}

bool MaxSDKProvider::IsAvailableInter() { return AdMediation::IsInterstitialReady(interId); }

void MaxSDKProvider::ShowInterstitial(std::function<void(bool)> onFinish,
                                      const std::string& /*placement*/) {
  _finishIntertitialCallback = std::move(onFinish);
  _clicked = false;
  // With nothing ready this call only asks for a load; the callback stays stored for the next
  // interstitial that is displayed.
  if (AdMediation::IsInterstitialReady(interId))
    AdMediation::ShowInterstitial(interId);
  else
    LoadInterstitial();
}

void MaxSDKProvider::InitialInitAds() {
  // Every scene's ad service calls this once the SDK is up; the handlers join
  // the SDK's events only the first time, so one SDK event is one answer.
  if (_interSubs.empty()) SubscribeInterstitialEvents();
  // Asked for on each call, even when the handlers were already subscribed.
  LoadInterstitial();
  if (_rewardSubs.empty()) SubscribeRewardedEvents();
  LoadRewardedAd();
}

void MaxSDKProvider::SubscribeInterstitialEvents() {
  auto& e = AdMediation::Interstitial();
  // Dispose matches these six tokens to their events by position, so a subscription added or moved
  // here needs the same change there, including the count it tests.
  _interSubs = {
      e.OnAdLoadedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnInterstitialLoaded(); }),
      e.OnAdLoadFailedEvent.Subscribe([this](const std::string&, const sdk::AdErrorInfo& err) {
        OnInterstitialLoadFailed(err.message);
      }),
      e.OnAdDisplayedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnInterstitialDisplayed(); }),
      e.OnAdDisplayFailedEvent.Subscribe(
          [this](const std::string&, const sdk::AdErrorInfo&, const sdk::AdInfo&) {
            OnInterstitialDisplayFailed();
          }),
      e.OnAdClickedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnInterstitialClicked(); }),
      e.OnAdHiddenEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnInterstitialHidden(); }),
  };
}

void MaxSDKProvider::SubscribeRewardedEvents() {
  auto& e = AdMediation::Rewarded();
  // Eight tokens under the same rule, from the loaded event at index 0 to the received reward at
  // index 7.
  _rewardSubs = {
      e.OnAdLoadedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdLoaded(); }),
      e.OnAdLoadFailedEvent.Subscribe([this](const std::string&, const sdk::AdErrorInfo& err) {
        OnRewardedAdLoadFailed(err.message);
      }),
      e.OnAdDisplayedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdDisplayed(); }),
      e.OnAdDisplayFailedEvent.Subscribe(
          [this](const std::string&, const sdk::AdErrorInfo&, const sdk::AdInfo&) {
            OnRewardedAdDisplayFailed();
          }),
      e.OnAdClickedEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdClicked(); }),
      e.OnAdHiddenEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdHidden(); }),
      e.OnAdRevenuePaidEvent.Subscribe(
          [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdRevenuePaid(); }),
      e.OnAdReceivedRewardEvent.Subscribe(
          [this](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
            OnRewardedAdReceivedReward();
          }),
  };
}

void MaxSDKProvider::Dispose() {
  // The list is either empty or complete, so a provider that never subscribed skips this block.
  if (_interSubs.size() == 6) {
    auto& e = AdMediation::Interstitial();
    e.OnAdLoadedEvent.Unsubscribe(_interSubs[0]);
    e.OnAdLoadFailedEvent.Unsubscribe(_interSubs[1]);
    e.OnAdDisplayedEvent.Unsubscribe(_interSubs[2]);
    e.OnAdDisplayFailedEvent.Unsubscribe(_interSubs[3]);
    e.OnAdClickedEvent.Unsubscribe(_interSubs[4]);
    e.OnAdHiddenEvent.Unsubscribe(_interSubs[5]);
  }
  if (_rewardSubs.size() == 8) {
    auto& e = AdMediation::Rewarded();
    e.OnAdLoadedEvent.Unsubscribe(_rewardSubs[0]);
    e.OnAdLoadFailedEvent.Unsubscribe(_rewardSubs[1]);
    e.OnAdDisplayedEvent.Unsubscribe(_rewardSubs[2]);
    e.OnAdDisplayFailedEvent.Unsubscribe(_rewardSubs[3]);
    e.OnAdClickedEvent.Unsubscribe(_rewardSubs[4]);
    e.OnAdHiddenEvent.Unsubscribe(_rewardSubs[5]);
    e.OnAdRevenuePaidEvent.Unsubscribe(_rewardSubs[6]);
    e.OnAdReceivedRewardEvent.Unsubscribe(_rewardSubs[7]);
  }
  // Emptying the lists makes a second Dispose harmless to the events and lets InitialInitAds
  // subscribe afresh.
  _interSubs.clear();
  _rewardSubs.clear();
}

void MaxSDKProvider::LoadInterstitial() { AdMediation::LoadInterstitial(interId); }
void MaxSDKProvider::LoadRewardedAd() { AdMediation::LoadRewardedAd(rewardId); }

// Keeps an absolute due time: a call asked for at 12.5 with a delay of 1 falls due at 13.5.
void MaxSDKProvider::Invoke(Operation op, float seconds) {
  _delayed.push_back({engine::Time::timeAsDouble() + seconds, op});
}

void MaxSDKProvider::RunDueCalls() {
  const double now = engine::Time::timeAsDouble();
  // Collected first: a call may ask for another.
  std::vector<Operation> due;
  for (auto it = _delayed.begin(); it != _delayed.end();) {
    if (it->at <= now) {
      due.push_back(it->op);
      // erase returns the entry after the removed one, so this branch must not advance the
      // iterator as well.
      it = _delayed.erase(it);
    } else {
      ++it;
    }
  }
  // A call queued by one of these operations lands in _delayed and waits for the next pass, even
  // with no delay.
  for (Operation op : due) (this->*op)();
}

void MaxSDKProvider::RunDueCallsOfAll() {
  // A call may end a provider or make one: walk a copy, kept between frames
  // so the copy costs no allocation once it has grown.
  static std::vector<MaxSDKProvider*> live;
  live.assign(LiveProviders().begin(), LiveProviders().end());
  for (MaxSDKProvider* p : live) {
    auto& now = LiveProviders();
    // An earlier call in this walk may have deleted p, so the pointer is only compared until it is
    // found in the current list. A provider made during the walk gets its turn next frame.
    if (std::find(now.begin(), now.end(), p) != now.end()) p->RunDueCalls();
  }
}

// [SECTION] SDK event handlers

void MaxSDKProvider::OnInterstitialLoadFailed(const std::string& reason) {
  // Only the failure that brings the count to 1 is logged, so repeated retries do not fill the
  // log.
  if (++_interFailures == 1)
    engine::Log("ADS: interstitial load failed (" + reason + "), retrying every second");
  // Queued rather than called here, as a load that failed at once would re-enter this handler
  // again and again.
  Invoke(&MaxSDKProvider::LoadInterstitial, kRetryDelaySeconds);
}

void MaxSDKProvider::OnInterstitialDisplayed() {
  if (!_finishIntertitialCallback) return;
  // Moved out before the call, so a callback that shows another interstitial can store its own
  // without it being wiped afterwards. The explicit null is needed because a moved-from
  // std::function need not be empty.
  auto callback = std::move(_finishIntertitialCallback);
  _finishIntertitialCallback = nullptr;
  callback(true);
  LoadInterstitial();
}

void MaxSDKProvider::OnInterstitialDisplayFailed() { LoadInterstitial(); }

void MaxSDKProvider::OnInterstitialHidden() { LoadInterstitial(); }

void MaxSDKProvider::OnRewardedAdLoadFailed(const std::string& reason) {
  if (++_rewardFailures == 1)
    engine::Log("ADS: rewarded ad load failed (" + reason + "), retrying every second");
  Invoke(&MaxSDKProvider::LoadRewardedAd, kRetryDelaySeconds);
}

void MaxSDKProvider::OnRewardedAdDisplayed() { LoadRewardedAd(); }

void MaxSDKProvider::OnRewardedAdDisplayFailed() {
  LoadRewardedAd();
  // The ad service's rewarded routine waits frame by frame for an answer; false ends that wait
  // without a reward.
  Answer(_finishRewardCallback, false);
}

// Both show calls clear the flag, so a tap on one ad does not carry over to the next.
void MaxSDKProvider::OnRewardedAdClicked() { _clicked = true; }

void MaxSDKProvider::OnRewardedAdHidden() {
  LoadRewardedAd();
  // The event carries no result; it is raised on closing whether or not a reward came.
  DisableImageBlockerEvent().Invoke();
}

// Success comes from the SDK's reward event, not from the ad being displayed or closed.
void MaxSDKProvider::OnRewardedAdReceivedReward() { Answer(_finishRewardCallback, true); }
