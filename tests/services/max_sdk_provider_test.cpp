// The ad provider on the SDK: retries of failed loads, the interstitial's
// pending callback, the rewarded callback, and leaving the SDK's events.
#include "services/ads/max_sdk_provider.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "services/ads/image_blocker_event.h"
#include "services/sdk/ad_mediation.h"
#include "services_test_util.h"

using sdk::AdMediation;
using services_test::kInterId;
using services_test::kRewardId;

namespace {

class MaxSDKProviderTest : public ::testing::Test {
 protected:
  // The SDK up and the provider hooked to it, as the ad service leaves it.
  void StartProvider(float failureShare = 0.0f) {
    auto config = services_test::AdsTestEnvironment::FastNetwork();
    config.failureShare = failureShare;
    AdMediation::Configure(config);
    provider.Init(nullptr);
    rt.Step();
    ASSERT_TRUE(AdMediation::IsInitialized());
    provider.InitialInitAds();
    AdMediation::Rewarded().OnAdLoadFailedEvent.Subscribe(
        [this](const std::string&, const sdk::AdErrorInfo&) {
          failTimes.push_back(engine::Time::timeAsDouble());
        });
  }
  int StepUntil(const std::function<bool()>& pred, int maxFrames = 1200) {
    return rt.StepUntil(pred, maxFrames);
  }

  engine::Runtime rt;
  services_test::AdsTestEnvironment env;
  MaxSDKProvider provider{std::string(kInterId), std::string(kRewardId)};
  std::vector<double> failTimes;  // game time of each rewarded load failure
};

TEST_F(MaxSDKProviderTest, FailedLoadsAreRetriedASecondLaterWithoutLimit) {
  engine::LogCapture log;
  StartProvider(1.0f);
  rt.StepFrames(10 * 60);
  EXPECT_EQ(log.Count("ADS: rewarded ad load failed (no fill), retrying every second"), 1u)
      << "a run of failures is logged once";
  // Each round: 0.5 s of loading, then 1 s before the retry.
  ASSERT_GE(failTimes.size(), 6u);
  for (size_t i = 1; i < failTimes.size(); ++i)
    EXPECT_NEAR(failTimes[i] - failTimes[i - 1], 1.5, 0.05) << i;

  // The network recovers: the next retry brings an ad.
  auto config = services_test::AdsTestEnvironment::FastNetwork();
  AdMediation::Configure(config);
  EXPECT_GT(StepUntil([&] { return provider.IsAvailableReward(); }, 120), 0);
  EXPECT_EQ(provider.PendingCalls(), 0u);
}

TEST_F(MaxSDKProviderTest, RetriesWaitOnGameTimeAndOutliveTheScene) {
  StartProvider(1.0f);
  StepUntil([&] { return !failTimes.empty(); });
  ASSERT_EQ(provider.PendingCalls(), 2u);  // the interstitial's and the rewarded ad's
  engine::Time::SetTimeScale(0);
  rt.StepFrames(5 * 60);
  EXPECT_EQ(failTimes.size(), 1u) << "a retry stands still at time scale 0";
  EXPECT_EQ(provider.PendingCalls(), 2u);

  engine::Time::SetTimeScale(1);
  rt.NewScene("Next");
  AdMediation::Configure(services_test::AdsTestEnvironment::FastNetwork());
  EXPECT_GT(StepUntil([&] { return provider.IsAvailableReward(); }, 150), 0);
}

TEST_F(MaxSDKProviderTest, InterstitialCallbackWaitsForTheNextDisplayedAd) {
  StartProvider();
  ASSERT_FALSE(provider.IsAvailableInter()) << "still loading";
  std::vector<bool> first, second;
  provider.ShowInterstitial([&](bool ok) { first.push_back(ok); }, "level_finish");
  StepUntil([&] { return provider.IsAvailableInter(); });
  rt.StepFrames(30);
  EXPECT_TRUE(first.empty()) << "a ready ad is not shown by itself";

  // Another show at this point would replace the callback; an ad put up by
  // anyone answers the pending one.
  AdMediation::ShowInterstitial(kInterId);
  rt.Step();
  EXPECT_EQ(first, std::vector<bool>{true});

  // After display the next interstitial is asked for; a later show answers
  // only the newest callback.
  StepUntil([&] { return provider.IsAvailableInter() && !AdMediation::Card().showing; });
  provider.ShowInterstitial([&](bool ok) { first.push_back(ok); }, "level_failed");
  provider.ShowInterstitial([&](bool ok) { second.push_back(ok); }, "level_failed");
  StepUntil([&] { return !second.empty(); });
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(MaxSDKProviderTest, RewardedCallbackAnswersRewardDisplayFailureAndClick) {
  StartProvider();
  StepUntil([&] { return provider.IsAvailableReward(); });
  std::vector<bool> answers;
  int blockerCalls = 0;
  DisableImageBlockerEvent() += [&] { ++blockerCalls; };

  provider.ShowRewardedVideo([&](bool ok) { answers.push_back(ok); }, "air_drop");
  EXPECT_FALSE(provider.ClickedOnRewarded());
  rt.StepFrames(10);
  AdMediation::ClickCard();
  StepUntil([&] { return !AdMediation::Card().showing; });
  rt.Step();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(provider.ClickedOnRewarded());
  EXPECT_EQ(blockerCalls, 1) << "a closed rewarded ad lifts the skin shop's blocker";

  // A show while another ad is on screen is refused by the SDK: the provider
  // answers false on the reward callback, which is the newest caller's.
  std::vector<bool> firstCaller, secondCaller;
  StepUntil([&] { return provider.IsAvailableReward(); }, 60);  // asked for on display
  provider.ShowRewardedVideo([&](bool ok) { firstCaller.push_back(ok); }, "air_drop");
  provider.ShowRewardedVideo([&](bool ok) { secondCaller.push_back(ok); }, "air_drop");
  rt.StepFrames(2);
  EXPECT_FALSE(provider.ClickedOnRewarded()) << "each show clears the click";
  EXPECT_TRUE(firstCaller.empty());
  EXPECT_EQ(secondCaller, std::vector<bool>{false});
  // The reward of the ad on screen goes to the same (kept) callback.
  StepUntil([&] { return !AdMediation::Card().showing; });
  rt.Step();
  EXPECT_TRUE(firstCaller.empty());
  EXPECT_EQ(secondCaller, (std::vector<bool>{false, true}));
}

TEST_F(MaxSDKProviderTest, DisposeLeavesAllFourteenEvents) {
  StartProvider();
  auto& i = AdMediation::Interstitial();
  auto& r = AdMediation::Rewarded();
  auto counts = [&] {
    return i.OnAdLoadedEvent.Count() + i.OnAdLoadFailedEvent.Count() +
           i.OnAdDisplayedEvent.Count() + i.OnAdDisplayFailedEvent.Count() +
           i.OnAdClickedEvent.Count() + i.OnAdHiddenEvent.Count() + r.OnAdLoadedEvent.Count() +
           r.OnAdLoadFailedEvent.Count() + r.OnAdDisplayedEvent.Count() +
           r.OnAdDisplayFailedEvent.Count() + r.OnAdClickedEvent.Count() +
           r.OnAdHiddenEvent.Count() + r.OnAdRevenuePaidEvent.Count() +
           r.OnAdReceivedRewardEvent.Count();
  };
  const size_t mine = 1;  // the fixture's own failure counter
  EXPECT_EQ(counts(), 14u + mine);
  provider.InitialInitAds();  // the next scene's ad service
  EXPECT_EQ(counts(), 14u + mine) << "one SDK event, one answer";
  provider.Dispose();
  EXPECT_EQ(counts(), mine);
}

}  // namespace
