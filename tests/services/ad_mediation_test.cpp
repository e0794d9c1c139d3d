// The local ad network behind the ad-mediation SDK: initialisation, loads with
// their delay and failures, the ad card, and event delivery.
#include "services/sdk/ad_mediation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "services_test_util.h"

using sdk::AdCardState;
using sdk::AdErrorCode;
using sdk::AdKind;
using sdk::AdMediation;
using services_test::kInterId;
using services_test::kRewardId;
using services_test::kSdkKey;

namespace {

// Records every ad event as one short line, in arrival order.
class EventLog {
 public:
  // Listening starts here, so where a test creates the log decides what it sees: made after
  // Ready(), it misses that load's event; made before, the test has to discard it with Take().
  EventLog() {
    auto& i = AdMediation::Interstitial();
    auto& r = AdMediation::Rewarded();
    Plain(i.OnAdLoadedEvent, "inter loaded");
    Failed(i.OnAdLoadFailedEvent, "inter load failed");
    Plain(i.OnAdDisplayedEvent, "inter displayed");
    // A display failure carries an AdInfo besides the error, a signature Failed() does not take,
    // so it is subscribed by hand.
    i.OnAdDisplayFailedEvent.Subscribe(
        [this](const std::string&, const sdk::AdErrorInfo& e, const sdk::AdInfo&) {
          Add("inter display failed", e.code);
        });
    Plain(i.OnAdClickedEvent, "inter clicked");
    Plain(i.OnAdHiddenEvent, "inter hidden");
    Plain(r.OnAdLoadedEvent, "reward loaded");
    Failed(r.OnAdLoadFailedEvent, "reward load failed");
    Plain(r.OnAdDisplayedEvent, "reward displayed");
    r.OnAdDisplayFailedEvent.Subscribe(
        [this](const std::string&, const sdk::AdErrorInfo& e, const sdk::AdInfo&) {
          Add("reward display failed", e.code);
        });
    Plain(r.OnAdClickedEvent, "reward clicked");
    Plain(r.OnAdHiddenEvent, "reward hidden");
    Plain(r.OnAdRevenuePaidEvent, "reward revenue");
    r.OnAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
          lines.push_back("reward received");
        });
  }
  // Hands over the lines since the last call, so each check sees just the events of its own step.
  // The clear() matters because a moved-from vector has no promised content. The codes are left
  // alone and pile up until a test clears them.
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    lines.clear();
    return out;
  }
  std::vector<std::string> lines;
  // Failures alone add a code, so an index here does not match the same index in lines.
  std::vector<AdErrorCode> codes;

 private:
  // The name is captured by copy because the handler lives on after this call returns.
  void Plain(sdk::AdEvent& e, std::string name) {
    e.Subscribe([this, name](const std::string&, const sdk::AdInfo&) { lines.push_back(name); });
  }
  void Failed(sdk::AdFailedEvent& e, std::string name) {
    e.Subscribe(
        [this, name](const std::string&, const sdk::AdErrorInfo& err) { Add(name, err.code); });
  }
  void Add(const std::string& name, AdErrorCode code) {
    lines.push_back(name);
    codes.push_back(code);
  }
};

using Lines = std::vector<std::string>;

class AdMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Device::SetNetworkReachable(true);
    AdMediation::Configure(services_test::AdsTestEnvironment::FastNetwork());
  }
  // The forced answer is static state that would outlast the test, and one test leaves it at
  // "unreachable", so it is withdrawn after each.
  void TearDown() override { engine::Device::SetNetworkReachable(std::nullopt); }

  // Initialisation completes on a step after the call, so even Advance(0) is enough and needed. A
  // failed ASSERT in this helper leaves the helper alone; the calling test runs on.
  static void StartSdk() {
    AdMediation::SetSdkKey(kSdkKey);
    AdMediation::InitializeSdk();
    AdMediation::Advance(0);
    ASSERT_TRUE(AdMediation::IsInitialized());
  }
  // Loads and waits until the unit is ready.
  static void Ready(AdKind kind) {
    // Half a second covers the fast network's load delay, which the load test places above 0.3 s.
    // The step also delivers the "loaded" event to any log already listening.
    if (kind == AdKind::Interstitial) {
      AdMediation::LoadInterstitial(kInterId);
      AdMediation::Advance(0.5f);
      ASSERT_TRUE(AdMediation::IsInterstitialReady(kInterId));
    } else {
      AdMediation::LoadRewardedAd(kRewardId);
      AdMediation::Advance(0.5f);
      ASSERT_TRUE(AdMediation::IsRewardedAdReady(kRewardId));
    }
  }
};

TEST_F(AdMediationTest, InitialisesOnlyWithAWellFormedKeyAndNeverInsideTheCall) {
  struct Case {
    std::string key;
    bool initialises;
  };
  const std::string good(kSdkKey);
  const std::vector<Case> cases = {
      {"", false},
      {good.substr(1), false},        // 85 characters
      {good.substr(1) + "+", false},  // a character outside the key's alphabet
      {good, true},
  };
  for (const auto& c : cases) {
    // The SDK's state is static, so each key needs a fresh start, and the reset comes before the
    // subscription that belongs to the new case.
    AdMediation::Reset();
    engine::LogCapture log;
    int raised = 0;
    AdMediation::OnSdkInitializedEvent().Subscribe([&] { ++raised; });
    AdMediation::SetSdkKey(c.key);
    AdMediation::InitializeSdk();
    EXPECT_FALSE(AdMediation::IsInitialized()) << c.key.size();
    AdMediation::Advance(0.1f);
    AdMediation::InitializeSdk();  // the game's watch asks again
    AdMediation::Advance(0.1f);
    EXPECT_EQ(AdMediation::IsInitialized(), c.initialises) << c.key.size();
    EXPECT_EQ(raised, c.initialises ? 1 : 0);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), c.initialises ? 0u : 1u)
        << "a bad key is reported once, however often the game retries";
  }
}

TEST_F(AdMediationTest, LoadIsReadyAfterItsDelayAndOutcomesArriveOnALaterStep) {
  StartSdk();
  EventLog events;
  AdMediation::LoadInterstitial(kInterId);
  // The single "inter loaded" line expected below is what shows that this request started no load
  // of its own.
  AdMediation::LoadInterstitial(kInterId);  // a second request while loading is ignored
  AdMediation::Advance(0.3f);
  EXPECT_FALSE(AdMediation::IsInterstitialReady(kInterId));
  AdMediation::Advance(0.3f);
  EXPECT_TRUE(AdMediation::IsInterstitialReady(kInterId));
  EXPECT_FALSE(AdMediation::IsRewardedAdReady(kInterId)) << "a unit id serves one kind";
  EXPECT_EQ(events.Take(), Lines{"inter loaded"});

  AdMediation::ShowInterstitial(kInterId);
  EXPECT_TRUE(events.lines.empty()) << "no event inside the call that caused it";
  EXPECT_FALSE(AdMediation::IsInterstitialReady(kInterId)) << "an ad is shown once";
  // A step of zero length delivers the waiting events without running down the card's countdown.
  AdMediation::Advance(0);
  EXPECT_EQ(events.Take(), Lines{"inter displayed"});
}

TEST_F(AdMediationTest, LoadsFailWithoutSdkNetworkOrValidUnit) {
  EventLog events;
  AdMediation::LoadRewardedAd(kRewardId);  // before initialisation
  AdMediation::Advance(0);
  ASSERT_EQ(events.codes, std::vector<AdErrorCode>{AdErrorCode::NotInitialized});

  StartSdk();
  // Drops the NotInitialized code, so that the final check lists just the two failures that
  // follow.
  events.codes.clear();
  {
    engine::LogCapture log;
    // A malformed id fails at the next step without a load delay, and the logged error must not
    // repeat the id.
    AdMediation::LoadRewardedAd("FEDCBA9876543210");  // upper case is not an ad unit id
    AdMediation::Advance(0);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_FALSE(log.Contains("FEDCBA9876543210"));
  }
  // The network goes away after initialisation, so the load itself is what fails.
  engine::Device::SetNetworkReachable(false);
  AdMediation::LoadRewardedAd(kRewardId);
  AdMediation::Advance(0.5f);
  EXPECT_EQ(events.codes,
            (std::vector<AdErrorCode>{AdErrorCode::InvalidAdUnit, AdErrorCode::NoNetwork}));
  EXPECT_FALSE(AdMediation::IsRewardedAdReady(kRewardId));
}

TEST_F(AdMediationTest, FailureShareIsHonouredAndRepeatsWithTheSeed) {
  // Plays 200 loads from a clean SDK and writes one character for each, '.' for ready and 'x' for
  // failed. The seed and the failure share are set before the first load, so a whole run can be
  // compared as a string.
  auto pattern = [](float share, uint64_t seed) {
    AdMediation::Reset();
    engine::Random::InitState(seed);
    auto config = services_test::AdsTestEnvironment::FastNetwork();
    config.failureShare = share;
    AdMediation::Configure(config);
    StartSdk();
    std::string out;
    for (int i = 0; i < 200; ++i) {
      AdMediation::LoadInterstitial(kInterId);
      AdMediation::Advance(0.5f);
      bool ready = AdMediation::IsInterstitialReady(kInterId);
      out += ready ? '.' : 'x';
      // The ready ad is used up so that the next round needs a new load. Its card must be gone by
      // then, since a show during another ad is refused and would leave the old ad ready.
      if (ready) AdMediation::ShowInterstitial(kInterId);
      AdMediation::Advance(5);  // the card runs out and closes
    }
    return out;
  };
  EXPECT_EQ(pattern(0.0f, 1), std::string(200, '.'));
  EXPECT_EQ(pattern(1.0f, 1), std::string(200, 'x'));
  const std::string a = pattern(0.3f, 42);
  const auto failures = std::count(a.begin(), a.end(), 'x');
  // A share of 0.3 over 200 loads gives 60 failures on average with a spread of about 6.5, so 30
  // and 90 leave wide room on both sides.
  EXPECT_GT(failures, 30);
  EXPECT_LT(failures, 90);
  EXPECT_EQ(pattern(0.3f, 42), a) << "the same seed gives the same loads";
  EXPECT_NE(pattern(0.3f, 43), a);
}

TEST_F(AdMediationTest, RewardedAdGrantsItsRewardOnlyWhenWatchedToTheEnd) {
  StartSdk();
  Ready(AdKind::Rewarded);
  EventLog events;
  AdMediation::ShowRewardedAd(kRewardId);
  // The card is up as soon as the show call returns, while the events of the show wait for the
  // next step.
  AdCardState card = AdMediation::Card();
  EXPECT_TRUE(card.showing);
  EXPECT_EQ(card.kind, AdKind::Rewarded);
  EXPECT_FLOAT_EQ(card.secondsLeft, 2.0f);
  EXPECT_TRUE(card.canClose) << "a rewarded ad may be declined at any time";
  // 1.5 s of the 2 s ad leaves 0.5 s. Revenue is reported with the display, whereas the reward
  // waits for the end, which the further 0.6 s passes.
  AdMediation::Advance(1.5f);
  EXPECT_EQ(events.Take(), (Lines{"reward displayed", "reward revenue"}));
  EXPECT_FLOAT_EQ(AdMediation::Card().secondsLeft, 0.5f);
  EXPECT_FALSE(AdMediation::Card().rewardEarned);
  AdMediation::Advance(0.6f);
  // Headless (no card view), the ad ends by itself.
  EXPECT_EQ(events.Take(), (Lines{"reward received", "reward hidden"}));
  EXPECT_FALSE(AdMediation::Card().showing);
}

TEST_F(AdMediationTest, CardViewDecidesWhenTheAdCloses) {
  StartSdk();
  // With a view attached the card no longer closes by itself at the end of its countdown; it stays
  // until CloseCard().
  AdMediation::SetCardViewAttached(true);
  EventLog events;

  // Rewarded, closed early: hidden, no reward.
  Ready(AdKind::Rewarded);
  events.Take();
  AdMediation::ShowRewardedAd(kRewardId);
  AdMediation::Advance(1.0f);
  EXPECT_TRUE(AdMediation::ClickCard());
  EXPECT_TRUE(AdMediation::CloseCard());
  // Runs well past the ad's 2 s, so a reward still arriving after the early close would show up in
  // the log.
  AdMediation::Advance(5.0f);
  EXPECT_EQ(events.Take(),
            (Lines{"reward displayed", "reward revenue", "reward clicked", "reward hidden"}));

  // Interstitial: the close button is live only after the countdown, and the
  // card then waits for it.
  Ready(AdKind::Interstitial);
  events.Take();
  AdMediation::ShowInterstitial(kInterId);
  AdMediation::Advance(0.5f);
  EXPECT_FALSE(AdMediation::Card().canClose);
  EXPECT_FALSE(AdMediation::CloseCard());
  AdMediation::Advance(10.0f);
  EXPECT_TRUE(AdMediation::Card().showing);
  EXPECT_TRUE(AdMediation::Card().canClose);
  EXPECT_TRUE(AdMediation::CloseCard());
  AdMediation::Advance(0);
  EXPECT_EQ(events.Take(), (Lines{"inter displayed", "inter hidden"}));
  // With no card on screen a click is refused.
  EXPECT_FALSE(AdMediation::ClickCard());
}

TEST_F(AdMediationTest, ShowFailsWhenNotReadyOrAnotherAdIsOnScreen) {
  StartSdk();
  EventLog events;
  // Nothing is loaded yet, so this gives NotReady. The later show meets the interstitial's card
  // and gives AlreadyShowing, although its own ad is ready.
  AdMediation::ShowRewardedAd(kRewardId);
  Ready(AdKind::Interstitial);
  Ready(AdKind::Rewarded);
  AdMediation::ShowInterstitial(kInterId);
  AdMediation::ShowRewardedAd(kRewardId);
  AdMediation::Advance(0);
  EXPECT_EQ(events.codes,
            (std::vector<AdErrorCode>{AdErrorCode::NotReady, AdErrorCode::AlreadyShowing}));
  EXPECT_TRUE(AdMediation::IsRewardedAdReady(kRewardId)) << "a refused show keeps the ad";
}

TEST_F(AdMediationTest, AdsPlayOnWhileTheGameIsPaused) {
  // The runtime's frames drive the ads here; the test makes no Advance() call after StartSdk().
  engine::Runtime rt;
  StartSdk();
  engine::Time::SetTimeScale(0);
  AdMediation::LoadRewardedAd(kRewardId);
  rt.StepUntil([] { return AdMediation::IsRewardedAdReady(kRewardId); }, 60);
  ASSERT_TRUE(AdMediation::IsRewardedAdReady(kRewardId));
  AdMediation::ShowRewardedAd(kRewardId);
  int frames = rt.StepUntil([] { return !AdMediation::Card().showing; }, 600);
  // 2 s at 60 frames a second is 120 frames, with two frames allowed for rounding at either end.
  EXPECT_NEAR(frames, 120, 2) << "a 2 s ad at 60 frames a second of real time";
}

TEST_F(AdMediationTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  StartSdk();
  int calls = 0;
  auto& loaded = AdMediation::Interstitial().OnAdLoadedEvent;
  // The throwing handler is subscribed ahead of the counting one, so the count of 1 shows that the
  // exception did not stop the delivery.
  loaded.Subscribe(
      [](const std::string&, const sdk::AdInfo&) { throw std::runtime_error("boom"); });
  auto id = loaded.Subscribe([&](const std::string&, const sdk::AdInfo&) { ++calls; });
  engine::LogCapture log;
  AdMediation::LoadInterstitial(kInterId);
  AdMediation::Advance(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(loaded.Unsubscribe(id));
  // An id is good for one removal; a second try reports false.
  EXPECT_FALSE(loaded.Unsubscribe(id));
}

}  // namespace
