// The analytics fan-out: the logger's exact lines, the SDK events and their
// parameters, one level-end report per scene, and the delayed, refined
// ad-watch report.
#include "services/analytics/analytics_handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "framework/di/mono_di.h"
#include "framework/wait/wait_system.h"
#include "services/ads/ads_system.h"
#include "services/analytics/logger_analytics.h"
#include "services/sdk/ad_mediation.h"
#include "services/sdk/analytics_sdk.h"
#include "services_test_util.h"

using nlohmann::ordered_json;
using sdk::AnalyticsSdk;

namespace {

class AnalyticsHandlerTest : public ::testing::Test {
 protected:
  // Runs before each test. The SDK gets its folder first, so events have a file to go to, and the
  // handler shares its object with the wait system and the ad service. OnInit is called by hand
  // because this fixture has no container.
  void SetUp() override {
    AnalyticsSdk::Init(dir.path());
    system = engine::GameObject::Create("System");
    system->AddComponent<Template::Scripts::Wait::WaitSystem>();
    ads = system->AddComponent<AdsSystem>();
    handler = system->AddComponent<AnalyticsHandler>();
    handler->OnInit();  // the container's call
  }

  // The events written so far, each as {event, params}.
  std::vector<ordered_json> Events() {
    // Reports stay in the SDK's buffer until a flush, so reading the file without one would miss
    // them. The whole file is read each time, so the result covers everything since the test
    // began, not just what is new.
    AnalyticsSdk::Flush();
    std::vector<ordered_json> out;
    std::ifstream in(dir.path() / AnalyticsSdk::kFileName);
    for (std::string line; std::getline(in, line);) {
      auto j = ordered_json::parse(line);
      // The time stamp is left out so that whole events can be compared as text. The ordered JSON
      // type keeps the parameters in file order, which the dump comparisons rely on.
      out.push_back({{"event", j["event"]}, {"params", j["params"]}});
    }
    return out;
  }
  std::vector<std::string> InfoLines() const { return log.Lines(engine::LogLevel::Info); }

  engine::Runtime rt;
  services_test::AdsTestEnvironment env;
  services_test::TempDir dir;
  // The scene owns these objects. The pointers are plain views and must not be used after a test
  // calls NewScene.
  engine::GameObject* system = nullptr;
  AdsSystem* ads = nullptr;
  AnalyticsHandler* handler = nullptr;
  // The capture is running before SetUp, so lines written during setup are in it as well. Tests
  // that compare the complete list clear it first.
  engine::LogCapture log;
};

TEST_F(AnalyticsHandlerTest, LoggerLinesAreExact) {
  struct Case {
    std::function<void(LoggerAnalytics&)> call;
    std::string line;
  };
  // The texts are compared byte for byte, including the space after the closing tag in the
  // LevelStart and LevelFinish lines. A change to the spacing in the logger has to be repeated
  // here.
  const std::vector<Case> cases = {
      {[](auto& l) { l.CustomEvent("tap"); }, "<color=red>Custom_tap</color>"},
      {[](auto& l) { l.LevelStart(3, "Level_2", 5, "easy", 1, "normal", "classic"); },
       "<color=red>LevelStart_3: Level_2 level_name: 5 level_count: easy level_diff: 1 "
       "level_loop:normal level_type: classic game_mode</color> "},
      {[](auto& l) {
         l.LevelFinish(3, "Level_2", 5, "hard", 2, "normal", "classic", "lose", 75, 40);
       },
       "<color=red>LevelFinish_3: Level_2 lvl_name: 5 level_count: hard level_diff: 2 "
       "level_loop:normal level_type: classic game_modelose result: 75 time: 40 "
       "progress</color> "},
      {[](auto& l) { l.FailLevel(4, 61); }, "<color=red>FailLevel_4: 61 seconds</color>"},
      {[](auto& l) { l.Restart(3, 75); }, "<color=red>Restart_3: 75 seconds</color>"},
      {[](auto& l) { l.AdsAvailable("rewarded", "air_drop", "success"); },
       "<color=red>AdAvailable:AdType:rewarded: Placement:air_drop: Result:success</color>"},
      {[](auto& l) { l.AdsStarted("interstitial", "level_finish", "started"); },
       "<color=red>AdStarted:AdType:interstitial: Placement:level_finish: "
       "Result:started</color>"},
      {[](auto& l) { l.AdsWatch("rewarded", "incasator_car", "clicked"); },
       "<color=red>AdWatch:AdType:rewarded: Placement:incasator_car: Result:clicked</color>"},
      {[](auto& l) { l.BuySkin("hero", "boss", "common", "specific_ads"); },
       "<color=red>SkinType:hero||SkinName:boss||SkinRarity:common||UnlockType:specific_ads"
       "</color>"},
  };
  LoggerAnalytics logger;
  for (const auto& c : cases) {
    // Clearing in each round leaves just the lines of the current call. Because the full list is
    // compared, a second line from the same call would fail too.
    log.Clear();
    c.call(logger);
    EXPECT_EQ(InfoLines(), std::vector<std::string>{c.line});
  }
}

TEST_F(AnalyticsHandlerTest, LevelReportsBecomeEventsWithTheirParameters) {
  handler->LevelStart(2, "Level_1", 4, "middle", 1, "normal", "classic");
  // A restart has no event name of its own: it goes out as level_finish with the result "fail" and
  // the seconds played.
  handler->Restart(3, 75);
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  // Comparing the dump checks the order and the types as well as the values: numbers stay bare and
  // texts are quoted.
  EXPECT_EQ(events[0].dump(),
            R"({"event":"level_start","params":{"level_number":2,"level_name":"Level_1",)"
            R"("level_count":4,"level_diff":"middle","level_loop":1,"level_type":"normal",)"
            R"("game_mode":"classic"}})");
  EXPECT_EQ(events[1].dump(),
            R"({"event":"level_finish","params":{"level_number":3,"result":"fail","time":75}})");
}

TEST_F(AnalyticsHandlerTest, OnlyTheFirstLevelEndOfASceneIsReported) {
  handler->LevelFinish(3, "Level_2", 5, "easy", 1, "normal", "classic", "win", 90, 100);
  // The finish above has used up the scene's one level end, so this restart and the failure after
  // it must reach neither the file nor the logger.
  handler->Restart(3, 91);
  handler->LevelFail(3, 92);
  handler->LevelStart(4, "Level_3", 6, "easy", 1, "normal", "classic");  // not guarded
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "level_finish");
  EXPECT_EQ(events[0]["params"]["result"], "win");
  EXPECT_EQ(events[1]["event"], "level_start");
  auto lines = InfoLines();
  // Only lines that begin with the colour tag are counted, since rfind with position 0 tests for a
  // prefix. Other Info lines may be present and do not matter.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](auto& l) { return l.rfind("<color=red>", 0) == 0; }),
            2);
  EXPECT_TRUE(handler->WasSentTransition());

  // A new scene's handler starts over.
  handler->OnInit();
  // The restart is accepted again because OnInit cleared the guard. The file is cumulative, so the
  // two earlier events and this one make three.
  handler->Restart(3, 5);
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(AnalyticsHandlerTest, AdReportsCarryTextResultsAndTheConnection) {
  handler->AdAvailable("rewarded", "air_drop", true);
  // The connection is read for each report: the one before this line carries 1 and the one after
  // it carries 0.
  engine::Device::SetNetworkReachable(false);
  handler->AdAvailable("interstitial", "level_failed", false);
  handler->AdStarted("interstitial", "level_failed", "started");
  // The names go in with mixed case and are expected in lower case in the event below.
  handler->BuySkin("Hero", "Boss", "COMMON", "Specific_Ads");
  auto events = Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].dump(), R"({"event":"video_ads_available","params":{"ad_type":"rewarded",)"
                              R"("placement":"air_drop","result":"success","connection":1}})");
  EXPECT_EQ(events[1]["params"]["result"], "not_available");
  EXPECT_EQ(events[1]["params"]["connection"], 0);
  EXPECT_EQ(events[2]["event"], "video_ads_started");
  EXPECT_EQ(events[3].dump(),
            R"({"event":"skin_unlock","params":{"skin_type":"hero","skin_name":"boss",)"
            R"("skin_rarity":"common","unlock_type":"specific_ads"}})");
  EXPECT_TRUE(
      log.Contains("<color=red>AdAvailable:AdType:interstitial: Placement:level_failed: "
                   "Result:not_available</color>"));
}

TEST_F(AnalyticsHandlerTest, AdWatchGoesOutHalfASecondLaterRefined) {
  // A rewarded ad that the player tapped, watched to the end.
  ASSERT_GT(rt.StepUntil([&] { return ads->IsAvailableRV(); }, 600), 0);
  bool answered = false;
  ads->ShowRewarded([&](bool) { answered = true; }, "air_drop");
  sdk::AdMediation::ClickCard();
  rt.StepUntil([&] { return answered; }, 600);
  // The cases below depend on this flag. Without a click "watched" would go out unchanged, as the
  // time scale test shows.
  ASSERT_TRUE(ads->ReturnClickedReward());
  log.Clear();

  struct Case {
    std::string adType, result, reported;
  };
  // With the click flag set, "watched" becomes "clicked" whatever the ad type, while "canceled"
  // stays and "skipped" turns into "canceled". The flag does not affect those last two.
  const std::vector<Case> cases = {
      {"rewarded", "watched", "clicked"},
      {"interstitial", "watched", "clicked"},  // the flag of the last rewarded ad
      {"rewarded", "canceled", "canceled"},
      {"rewarded", "skipped", "canceled"},
  };
  for (const auto& c : cases) {
    log.Clear();
    handler->AdWatch(c.adType, "air_drop", c.result);
    // 29 frames are 0.483 s, just under the half second, and the two further frames bring it to
    // 0.517 s. The report has to fall between the two checks.
    rt.StepFrames(29);
    EXPECT_TRUE(InfoLines().empty()) << c.result;
    rt.StepFrames(2);
    EXPECT_EQ(InfoLines(),
              std::vector<std::string>{"<color=red>AdWatch:AdType:" + c.adType +
                                       ": Placement:air_drop: Result:" + c.reported + "</color>"});
  }
  auto events = Events();
  // Four cases give four events, so showing the rewarded ad earlier wrote none by itself.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["event"], "video_ads_watch");
  EXPECT_EQ(events[0]["params"]["result"], "clicked");
}

TEST_F(AnalyticsHandlerTest, AdWatchStandsStillAtTimeScaleZeroAndDiesWithItsScene) {
  handler->AdWatch("rewarded", "air_drop", "watched");
  engine::Time::SetTimeScale(0);
  // Two seconds of frames pass with game time stopped. A delay on real time would have sent the
  // report long before the end of this step.
  rt.StepFrames(120);
  EXPECT_EQ(
      log.Count("<color=red>AdWatch:AdType:rewarded: Placement:air_drop: Result:watched</color>"),
      0u);
  engine::Time::SetTimeScale(1);
  // The full delay is still ahead, so 31 frames, 0.517 s, are needed. The result stays "watched"
  // because no ad was clicked in this test.
  rt.StepFrames(31);
  EXPECT_EQ(
      log.Count("<color=red>AdWatch:AdType:rewarded: Placement:air_drop: Result:watched</color>"),
      1u);

  handler->AdWatch("rewarded", "air_drop", "watched");
  rt.StepFrames(10);
  // The report is only 10 frames, 0.167 s, into its delay when the scene ends. The 60 frames that
  // follow would be ample to send it, so a count still at 1 shows it was dropped.
  rt.NewScene("Hub");
  rt.StepFrames(60);
  EXPECT_EQ(
      log.Count("<color=red>AdWatch:AdType:rewarded: Placement:air_drop: Result:watched</color>"),
      1u);
}

// This test does without the fixture, whose SetUp calls OnInit by hand. Here the container has to
// do that work.
TEST(AnalyticsHandlerContainerTest, SystemObjectsContainerBuildsTheDestinations) {
  engine::Runtime rt;
  engine::LogCapture log;
  auto* system = engine::GameObject::Create("System");
  system->AddComponent<Template::Scripts::DI::MonoDI>();
  auto* handler = system->AddComponent<AnalyticsHandler>();
  EXPECT_EQ(handler->ProviderCount(), 0u);
  // Adding the component leaves the handler with no destinations. Asking for the container's
  // instance is what fills it, taking the count from 0 to 2, so code that reports earlier has
  // nowhere to send to.
  ASSERT_NE(Template::Scripts::DI::MonoDI::Instance(), nullptr);
  EXPECT_EQ(handler->ProviderCount(), 2u);
  // The logger can write custom events, but the handler passes none on to it. The full comparison
  // below would show an extra line if it did.
  handler->CustomEvent("ignored");
  handler->LevelFail(2, 30);
  EXPECT_EQ(log.Lines(engine::LogLevel::Info),
            std::vector<std::string>{"<color=red>FailLevel_2: 30 seconds</color>"});
}

}  // namespace
