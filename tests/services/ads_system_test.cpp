// The ad service: its provider for the app run, the SDK watch, rewarded and
// interstitial shows, the cool-down flag, and secrets kept out of the log.
#include "services/ads/ads_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "framework/wait/wait_system.h"
#include "services/ads/i_ads_provider.h"
#include "services/ads/interstitial_cooldown.h"
#include "services/sdk/ad_mediation.h"
#include "services_test_util.h"

using sdk::AdMediation;
using Template::Scripts::Wait::WaitSystem;

namespace {

// A scene's system object with its delayed calls and its ad service.
AdsSystem* AddAdsSystem() {
  auto* system = engine::GameObject::Create("System");
  system->AddComponent<WaitSystem>();
  return system->AddComponent<AdsSystem>();
}

class AdsSystemTest : public ::testing::Test {
 protected:
  // Steps until both kinds of ad are ready.
  void WaitForAds(AdsSystem* ads) {
    // The headless clock runs 60 frames a second, so 600 frames give both ads ten seconds to load.
    // A negative result from StepUntil means the condition was not met. A failed ASSERT here
    // returns from this helper only, and the calling test runs on with the failure recorded.
    ASSERT_GE(rt.StepUntil([&] { return ads->IsAvailableRV() && ads->IsAvailableInter(); }, 600),
              0);
  }

  // The runtime is declared before the environment, so it is constructed first and destroyed last.
  // Keep this order if the environment's setup or teardown touches engine state.
  engine::Runtime rt;
  services_test::AdsTestEnvironment env;
};

TEST_F(AdsSystemTest, ProviderIsMadeOnceAndEveryScenesServiceGetsAdsGoing) {
  engine::LogCapture log;
  AdsSystem* first = AddAdsSystem();
  IAdsProvider* provider = AdsSystem::Provider();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(log.Count("Start SDK initialization"), 1u);
  WaitForAds(first);

  // The first service belongs to the scene that ends here, so its pointer is not used again. The
  // provider has to outlive the scene: the pointer and the count of initialisation lines are both
  // compared after the change.
  rt.NewScene("Hub");
  AdsSystem* second = AddAdsSystem();
  EXPECT_EQ(AdsSystem::Provider(), provider);
  EXPECT_EQ(log.Count("Start SDK initialization"), 1u);
  // The test steps no frames after adding the second service, so these checks pass only if the ads
  // loaded in the first scene carry over.
  EXPECT_TRUE(second->CanUseAds());
  EXPECT_TRUE(second->IsAvailableRV());
}

TEST_F(AdsSystemTest, WatchInitialisesTheSdkAgainEveryThreeSeconds) {
  // A key the settings refuse: the SDK cannot come up until it is fixed.
  engine::Settings::Current().LoadText(services_test::SettingsText("too-short"),
                                       "test_settings.json");
  AdsSystem* ads = AddAdsSystem();
  // One second passes with the refused key, which is less than the watch's three, so the first
  // retry already finds the corrected settings.
  rt.StepFrames(60);
  engine::Settings::Current().LoadText(services_test::SettingsText(), "test_settings.json");
  // The watch looks every 0.2 s and initialises again after 15 looks (3 s).
  int frames = rt.StepUntil([] { return AdMediation::IsInitialized(); }, 600);
  // Fifteen looks of 0.2 s make 3 s, or 180 frames. StepUntil counts only from the settings
  // change, so the 60 earlier frames are added back and about 120 are expected here.
  EXPECT_NEAR(60 + frames, 180, 3);
  WaitForAds(ads);
}

TEST_F(AdsSystemTest, RewardedWithoutConnectionAnswersFalseAtOnceAndLeavesTheFlag) {
  AdsSystem* ads = AddAdsSystem();
  // An ad is made ready first, so that the refusal below can come only from the lost connection
  // and not from an empty stock.
  WaitForAds(ads);
  engine::Device::SetNetworkReachable(false);
  std::vector<bool> answers;
  ads->ShowRewarded([&](bool ok) { answers.push_back(ok); }, "air_drop");
  // No frame is stepped between the call and this check, so the callback must have run inside
  // ShowRewarded itself.
  EXPECT_EQ(answers, std::vector<bool>{false});
  // The key must be absent, not just hold the cleared value: a refused show writes nothing to the
  // prefs.
  EXPECT_FALSE(engine::Prefs::Current().HasKey(AdsSystem::ShownRewardId));
  EXPECT_FALSE(ads->IsShownReward());
  EXPECT_FALSE(AdMediation::Card().showing);
}

TEST_F(AdsSystemTest, RewardedAnswersAfterTheFrameOfTheRewardAndStartsTheCoolDown) {
  AdsSystem* ads = AddAdsSystem();
  WaitForAds(ads);
  std::optional<int> rewardFrame, answerFrame;
  // Subscribing directly to the SDK's event gives the frame of the reward itself, independent of
  // how the service passes it on.
  AdMediation::Rewarded().OnAdReceivedRewardEvent.Subscribe(
      [&](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
        rewardFrame = engine::Time::frameCount();
      });
  std::vector<bool> answers;
  ads->ShowRewarded(
      [&](bool ok) {
        answers.push_back(ok);
        answerFrame = engine::Time::frameCount();
      },
      "units_Lvl_upgrade");
  // The card is already up when ShowRewarded returns, so it can be clicked before any frame is
  // stepped. ReturnClickedReward at the end depends on this click.
  AdMediation::ClickCard();
  rt.StepUntil([&] { return !answers.empty(); }, 600);
  // Both optionals must be set before they are dereferenced below. A timeout in StepUntil
  // therefore ends the test here.
  ASSERT_TRUE(rewardFrame && answerFrame);
  EXPECT_EQ(*answerFrame, *rewardFrame + 1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(ads->IsShownReward());
  // The stored value is inverted: 0 means a reward was shown and 1 means the flag is clear. The
  // default of 1 makes a missing key fail this check.
  EXPECT_EQ(engine::Prefs::GetInt(AdsSystem::ShownRewardId, 1), 0);
  EXPECT_TRUE(ads->ReturnClickedReward());
}

TEST_F(AdsSystemTest, OnlyTheLastOfTwoRewardedCallsIsAnswered) {
  AdsSystem* ads = AddAdsSystem();
  WaitForAds(ads);
  AdMediation::SetCardViewAttached(true);  // a player at the card
  std::vector<bool> first, second;

  // The first ad is closed before its end: no reward, and no answer.
  ads->ShowRewarded([&](bool ok) { first.push_back(ok); }, "air_drop");
  rt.StepFrames(30);
  // Thirty frames are half a second, enough for the card to accept a close but too short to earn
  // the reward.
  ASSERT_TRUE(AdMediation::CloseCard());
  rt.StepUntil([&] { return ads->IsAvailableRV(); }, 600);
  EXPECT_TRUE(ads->IsRewardedRoutineRunning()) << "still waiting for an answer";

  // The second call ends that wait; its own ad is watched to the end.
  ads->ShowRewarded([&](bool ok) { second.push_back(ok); }, "air_drop");
  // Being closable is not enough, as the first ad showed, so the loop also waits for the reward
  // before closing.
  rt.StepUntil([] { return AdMediation::Card().canClose && AdMediation::Card().rewardEarned; },
               600);
  AdMediation::CloseCard();
  // The answer arrives a frame after the reward, so a few frames are stepped before the results
  // are compared.
  rt.StepFrames(5);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_FALSE(ads->IsRewardedRoutineRunning());
}

TEST_F(AdsSystemTest, InterstitialWithNoneReadyIsAnsweredWhenOneIsDisplayed) {
  AdsSystem* ads = AddAdsSystem();
  // This waits for the SDK only, not for the ads, so the interstitial is still loading when it is
  // asked for. The ASSERT_FALSE below guards that premise.
  rt.StepUntil([] { return AdMediation::IsInitialized(); }, 60);
  rt.StepFrames(2);
  ASSERT_FALSE(ads->IsAvailableInter());
  std::vector<bool> answers;
  ads->ShowInter([&](bool ok) { answers.push_back(ok); }, "level_failed");
  rt.StepUntil([&] { return ads->IsAvailableInter(); }, 600);
  EXPECT_TRUE(answers.empty());
  // The ad is put up through the SDK, not through the service. The callback left over from
  // ShowInter must still be answered by this display.
  AdMediation::ShowInterstitial(services_test::kInterId);
  rt.Step();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(ads->IsShownReward()) << "an interstitial alone leaves the flag to its caller";
}

TEST_F(AdsSystemTest, CoolDownCarriesOverScenesAndRestartsAndStandsStillWhenPaused) {
  services_test::TempDir dir;
  ASSERT_TRUE(engine::Prefs::Open(dir.path()));
  AdsSystem* ads = AddAdsSystem();
  ads->SetIsShownReward(true);
  float timer = InterstitialCooldown::StoredTime();
  // The lambda holds the timer by reference, so the value reloaded after the restart is the one
  // that later runs continue from. It steps before it ticks, so deltaTime belongs to the frame
  // just run, and it stops at the first tick that reports the end.
  auto run = [&](AdsSystem* a, int frames) {
    bool ended = false;
    for (int i = 0; i < frames && !ended; ++i) {
      rt.Step();
      ended = InterstitialCooldown::Tick(a, timer, engine::Time::deltaTime());
    }
    return ended;
  };
  EXPECT_FALSE(run(ads, 20 * 60));

  // A new scene, then a restart of the app: the flag and the time counted so far stay.
  rt.NewScene("Level 2");
  rt.Step();
  // Closing and reopening the same folder plays the restart. Whatever is read after this has to
  // come from the stored prefs.
  engine::Prefs::Close();
  ASSERT_TRUE(engine::Prefs::Open(dir.path()));
  ads = AddAdsSystem();
  EXPECT_TRUE(ads->IsShownReward());
  timer = InterstitialCooldown::StoredTime();
  EXPECT_NEAR(timer, 20.0f, 0.05f);

  engine::Time::SetTimeScale(0);
  // At time scale 0 deltaTime is zero, so 1800 ticks add nothing to the 20 s already counted.
  EXPECT_FALSE(run(ads, 30 * 60));
  EXPECT_NEAR(InterstitialCooldown::StoredTime(), 20.0f, 0.05f);
  EXPECT_TRUE(ads->IsShownReward());

  engine::Time::SetTimeScale(1);
  // 20 + 19 = 39 s is still short of the end, and the next run must reach it before 41 s. Together
  // the two runs bracket a cool-down of about 40 s.
  EXPECT_FALSE(run(ads, 19 * 60));
  EXPECT_TRUE(run(ads, 2 * 60));
  EXPECT_FALSE(ads->IsShownReward());
  // The default of -1 differs from both stored values, so only a written 1, the cleared flag,
  // passes.
  EXPECT_EQ(engine::Prefs::GetInt(AdsSystem::ShownRewardId, -1), 1);
  EXPECT_EQ(InterstitialCooldown::StoredTime(), 0.0f);
  engine::Prefs::Close();
}

TEST_F(AdsSystemTest, WaitForSecondsRunsOnGameTime) {
  AdsSystem* ads = AddAdsSystem();
  int calls = 0;
  ads->WaitForSeconds(1.0f, [&] { ++calls; });
  // 59 frames are 0.983 s and the two more below make 1.017 s. The checks stay a frame clear of
  // the exact second, where rounding could decide.
  rt.StepFrames(59);
  EXPECT_EQ(calls, 0);
  rt.StepFrames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsSystemTest, SdkKeyAndAdUnitIdsNeverReachTheLog) {
  // The capture starts before the service is created, so the lines written during initialisation
  // are searched too.
  engine::LogCapture log;
  auto config = services_test::AdsTestEnvironment::FastNetwork();
  // Half of the loads fail, so the log also gets the lines of failed loads and retries, not only
  // those of the smooth path.
  config.failureShare = 0.5f;
  AdMediation::Configure(config);
  AdsSystem* ads = AddAdsSystem();
  WaitForAds(ads);
  int answered = 0;
  ads->ShowRewarded([&](bool) { ++answered; }, "air_drop");
  rt.StepUntil([&] { return answered > 0; }, 600);
  WaitForAds(ads);
  ads->ShowInter([&](bool) { ++answered; }, "level_finish");
  rt.StepFrames(120);
  // An unknown id and then a lost connection drive further error paths before the log is searched.
  AdMediation::LoadRewardedAd("not-a-unit-id");
  engine::Device::SetNetworkReachable(false);
  rt.StepFrames(120);
  ASSERT_EQ(answered, 2);

  const std::vector<std::string> secrets = {std::string(services_test::kSdkKey),
                                            std::string(services_test::kInterId),
                                            std::string(services_test::kRewardId)};
  // Without this check an empty log would pass the loop below without testing anything.
  ASSERT_GT(log.Entries().size(), 3u);
  for (const auto& entry : log.Entries())
    for (const auto& secret : secrets)
      EXPECT_EQ(entry.line.find(secret), std::string::npos) << entry.line;
}

}  // namespace
