#include "services/ads/ads_system.h"

#include <utility>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "services/ads/max_sdk_provider.h"
#include "services/sdk/ad_mediation.h"

using Template::Scripts::Wait::WaitCallback;
using Template::Scripts::Wait::WaitSystem;

namespace {

// Owned for the app run and never destroyed at exit: the SDK it leaves on
// disposal may already be gone by then. The static reset frees it.
IAdsProvider* _adsProvider = nullptr;

void FreeProvider() {
  delete _adsProvider;
  _adsProvider = nullptr;
}

TURF_STATIC_RESET({ FreeProvider(); });

}  // namespace

AdsSystem::AdsSystem() = default;
AdsSystem::~AdsSystem() = default;

IAdsProvider* AdsSystem::Provider() { return _adsProvider; }

void AdsSystem::SetProvider(std::unique_ptr<IAdsProvider> provider) {
  FreeProvider();
  _adsProvider = provider.release();
}

void AdsSystem::Awake() {
  _waitSystem = engine::FindObjectOfType<WaitSystem>();
  if (!_adsProvider) {
    const auto& settings = engine::Settings::Current();
    _adsProvider = new MaxSDKProvider(settings.GetString("ads.inter_id", ""),
                                      settings.GetString("ads.reward_id", ""));
    _adsProvider->Init(this);
    engine::Log("Start SDK initialization");
  }
  StartCoroutine(InitWatch());
}

engine::Routine AdsSystem::InitWatch() {
  float counter = 0;
  for (;;) {
    if (sdk::AdMediation::IsInitialized()) {
      co_await engine::NextFrame{};
      if (_adsProvider) _adsProvider->InitialInitAds();
      co_return;
    }
    co_await engine::WaitSeconds{kInitWatchStepSeconds};
    counter += kInitWatchStepSeconds;
    // Fifteen steps of 0.2 s: compared with a margin, as the float sum of
    // fifteen 0.2s is not exactly 3.
    if (counter >= kInitRetrySeconds - 0.001f) {
      counter = 0;
      if (_adsProvider) _adsProvider->Init(this);
    }
  }
}

bool AdsSystem::IsAvailableRV() const {
  if (!engine::Device::IsNetworkReachable()) return false;
  return _adsProvider && _adsProvider->IsAvailableReward();
}

bool AdsSystem::IsAvailableInter() const {
  return _adsProvider && _adsProvider->IsAvailableInter();
}

void AdsSystem::ShowRewarded(std::function<void(bool)> onFinish, const std::string& placement) {
  if (_current) StopCoroutine(_current);
  _current = StartCoroutine(RewardedRoutine(std::move(onFinish), placement));
}

engine::Routine AdsSystem::RewardedRoutine(std::function<void(bool)> onFinish,
                                           std::string placement) {
  if (!IsAvailableRV()) {
    if (onFinish) onFinish(false);
    co_return;
  }
  // Shared with the provider, which keeps its reward callback after this
  // routine has ended (or its scene is gone): the completion touches only
  // this record and the preference store, never the ad service.
  struct Outcome {
    bool finished = false;
    bool success = false;
  };
  auto outcome = std::make_shared<Outcome>();
  _adsProvider->ShowRewardedVideo(
      [outcome](bool success) {
        outcome->success = success;
        outcome->finished = true;
        // Every answered rewarded ad, earned or not, starts the interstitial cool-down.
        engine::Prefs::SetInt(ShownRewardId, 0);
      },
      placement);
  while (!outcome->finished) co_await engine::NextFrame{};
  _lastRewardedClicked = _adsProvider && _adsProvider->ClickedOnRewarded();
  if (onFinish) onFinish(outcome->success);
}

void AdsSystem::ShowInter(std::function<void(bool)> onFinish, const std::string& placement) {
  if (!_adsProvider) return;
  _adsProvider->ShowInterstitial(std::move(onFinish), placement);
}

bool AdsSystem::IsShownReward() const { return engine::Prefs::GetInt(ShownRewardId, 1) != 1; }

void AdsSystem::SetIsShownReward(bool shown) {
  engine::Prefs::SetInt(ShownRewardId, shown ? 0 : 1);
}

void AdsSystem::WaitForSeconds(float time, std::function<void()> action) {
  if (!action) return;
  WaitSystem* wait = _waitSystem.get();
  if (!wait) {
    engine::LogWarning("ADS: no WaitSystem in the scene; a delayed call was dropped");
    return;
  }
  wait->WaitRoutine(
      time,
      WaitCallback::Bind(this, [action = std::move(action)](engine::Ref<AdsSystem>) { action(); }));
}

TURF_REGISTER_COMPONENT(AdsSystem, "AdsSystem", engine::Behaviour) {}
