// Boot hand-over, the level counters and the random pick, the hub load after a
// finish, the pause snapshot and its one late report.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "flow/boot/first_scene.h"
#include "flow/progression/level_links.h"
#include "tests/flow/flow_world.h"

using engine::Prefs;
using flow_test::FlowWorld;

namespace {

// [SECTION] boot

struct BootCase {
  // What a stored answer to the terms leads to. In the table the screen and the load exclude each
  // other: a start does one or the other.
  const char* name;
  int stored;  // -100: no key
  bool showsTerms;
  bool loads;
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BootCase& c, std::ostream* os) { *os << c.name; }

class BootTest : public ::testing::TestWithParam<BootCase> {};

TEST_P(BootTest, AcceptedTermsDecidesBetweenScreenAndHandOver) {
  const BootCase c = GetParam();
  // Written before the world exists, so building a FlowWorld must leave the prefs alone.
  if (c.stored != -100) Prefs::SetInt(FirstScene::AcceptedTermsKey, c.stored);
  FlowWorld w;
  engine::GameObject* terms = nullptr;
  w.extra = [&](engine::Scene& scene, int index) {
    if (index != 0) return;
    terms = engine::GameObject::CreateIn(&scene, "Terms");
    terms->SetActiveSelfWithoutCalls(false);
    auto* first = engine::GameObject::CreateIn(&scene, "FirstScene")->AddComponent<FirstScene>();
    first->acceptionCanvas.Reset(terms);
  };
  ASSERT_TRUE(w.Load(0));
  // The boot scene waits before handing over. Checking after three frames and again after the
  // fourth pins the load to that one frame.
  w.rt.StepFrames(3);
  EXPECT_EQ(w.Index(), 0);
  w.rt.Step();  // the fourth frame hands over
  EXPECT_EQ(w.Index(), c.loads ? 1 : 0);
  // Half a second more must change nothing: a refused boot stays at index 0, and an accepted one
  // stays in the hub.
  w.rt.StepFrames(30);
  EXPECT_EQ(w.Index(), c.loads ? 1 : 0);
  // The terms object belongs to the boot scene, so it is looked at only when that scene has not
  // been replaced.
  if (!c.loads) {
    EXPECT_EQ(terms->activeSelf(), c.showsTerms);
  }
  // A missing key is logged as 0, so the first case expects "0ISACCEPTEDTERMS!". The second line
  // is logged only when the terms screen is shown.
  const std::string digits = std::to_string(c.stored == -100 ? 0 : c.stored);
  EXPECT_EQ(w.CountLines(digits + "ISACCEPTEDTERMS!"), 1u);
  EXPECT_EQ(w.CountLines(digits + "ISNOT_ACCEPTEDTERMS!"), c.showsTerms ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Flow, BootTest,
                         ::testing::Values(BootCase{"NoKey", -100, true, false},
                                           BootCase{"Accepted", 1, false, true},
                                           // Regression: a value other than 0 or 1 showed no
                                           // screen and loaded nothing, on every start.
                                           BootCase{"Two", 2, true, false},
                                           BootCase{"MinusOne", -1, true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BootFlow, AcceptingLoadsTheHubOneFrameLaterAndIsStored) {
  FlowWorld w;
  FirstScene* first = nullptr;
  w.extra = [&](engine::Scene& scene, int index) {
    if (index == 0)
      first = engine::GameObject::CreateIn(&scene, "FirstScene")->AddComponent<FirstScene>();
  };
  // Nothing is stored, so the boot scene stays up through the ten frames and waits for the answer.
  ASSERT_TRUE(w.Load(0));
  w.rt.StepFrames(10);
  ASSERT_EQ(w.Index(), 0);
  first->GDPR();
  first->GDPR();  // a double tap hands over once
  EXPECT_EQ(Prefs::GetInt(FirstScene::AcceptedTermsKey, 0), 1);
  EXPECT_EQ(w.CountLines("False IS AGE RESTRICTED!"), 1u);
  w.rt.Step();  // the consent routine's one frame, then the load at its end
  EXPECT_EQ(w.Index(), 1);
  EXPECT_EQ(w.log.Count("1"), 1u);  // the bare CurrentScene
}

// [SECTION] hand-over and next-level choice

struct HandOverCase {
  const char* name;
  int current;  // stored "CurrentScene", -100: none
  // Here too -100 leaves the key out, while -1 is written as a value.
  int lastRandom;
  int expected;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, LoadsTheCorrectedCurrentScene) {
  const HandOverCase c = GetParam();
  if (c.current != -100) Prefs::SetInt(SceneProgression::CurrentSceneKey, c.current);
  if (c.lastRandom != -100) Prefs::SetInt(SceneProgression::LastLoadedSceneKey, c.lastRandom);
  // Five scenes give the indexes 0 to 4, so a stored 5 is already one past the end.
  FlowWorld w(5);
  ASSERT_TRUE(w.Load(0));
  // Called directly, with no FirstScene object in the boot scene, so only the correction of the
  // stored index is tested.
  w.Progression()->LoadNextSceneFromFirstScene();
  w.rt.Step();
  EXPECT_EQ(w.Index(), c.expected);
  EXPECT_EQ(w.log.Count(std::to_string(c.expected)), 1u);
}

// A missing, zero or negative index leads to the hub. Past the end, the last random pick is used
// if this build has that scene, as with 3; otherwise, as with -1, 7 or the largest int, the last
// scene, 4, is loaded.
INSTANTIATE_TEST_SUITE_P(Flow, HandOverTest,
                         ::testing::Values(HandOverCase{"Fresh", -100, -100, 1},
                                           HandOverCase{"Zero", 0, -100, 1},
                                           HandOverCase{"Negative", -3, -100, 1},
                                           HandOverCase{"PastEndNoRandom", 9, -1, 4},
                                           HandOverCase{"PastEndBackToRandom", 5, 3, 3},
                                           // Regression: a random pick of a build with more
                                           // levels was loaded, and the boot stuck for ever.
                                           HandOverCase{"PastEndRandomPickGone", 9, 7, 4},
                                           HandOverCase{"PastEndRandomPickHuge", 9, 2147483647, 4}),
                         [](const auto& test) { return std::string(test.param.name); });

// CurrentScene equal to the scene count means that all levels are done. Passing true then picks
// one of the levels 2 to 4 at random, and passing false takes the last scene.
TEST(LevelProgression, AllLevelsDonePicksAtRandomOrTheLastScene) {
  std::set<int> picks;
  for (int round = 0; round < 40; ++round) {
    FlowWorld w(5);
    // Each round has its own fixed seed, so the forty picks vary but are the same on every run.
    engine::Random::InitState(round);
    Prefs::SetInt(SceneProgression::CurrentSceneKey, 5);
    ASSERT_TRUE(w.Load(4));
    w.Progression()->LoadNextScene(true);
    w.rt.Step();
    const int got = w.Index();
    EXPECT_GE(got, 2);
    EXPECT_LE(got, 4);
    // The pick is stored for the next boot, which returns to it as in the PastEndBackToRandom
    // case. CurrentScene must stay past the end, or the game would no longer count as finished.
    EXPECT_EQ(Prefs::GetInt(SceneProgression::LastLoadedSceneKey, -1), got);
    EXPECT_GE(Prefs::GetInt(SceneProgression::CurrentSceneKey, 0), 5);
    picks.insert(got);
  }
  // Each of the levels 2, 3 and 4 must turn up at least once in the forty rounds.
  EXPECT_EQ(picks.size(), 3u);

  FlowWorld w(5);
  Prefs::SetInt(SceneProgression::CurrentSceneKey, 5);
  ASSERT_TRUE(w.Load(3));
  // Read before the call, so the check is on the rise by one and does not depend on the count the
  // test begins with.
  const int finished = w.Progression()->TotalFinishedScenes();
  w.Progression()->LoadNextScene(false);
  w.rt.Step();
  EXPECT_EQ(w.Index(), 4);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1), finished + 1);
}

// While levels are left, the next index is loaded in order and stored as CurrentScene, the key the
// boot hand-over reads to resume.
TEST(LevelProgression, NextSceneMovesCurrentSceneOn) {
  FlowWorld w(5);
  ASSERT_TRUE(w.Load(2));
  w.Progression()->LoadNextScene(true);
  w.rt.Step();
  EXPECT_EQ(w.Index(), 3);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::CurrentSceneKey, 1), 3);
}

// [SECTION] level end

TEST(LevelProgression, LostLevelReportsTimeAndProgressAndLoadsHubHalfASecondLater) {
  FlowWorld w;
  ASSERT_TRUE(w.Load(2));
  EXPECT_EQ(w.CountLines("LevelStart_1: Level_1 level_name:"), 1u);
  w.rt.StepFrames(4554);  // 75.9 s of 1/60 s frames
  w.Progression()->LoadHub(false, "lose", 40);
  // The number stands before its word: 75 is the time and 40 the progress. 75.9 s is cut to whole
  // seconds, not rounded to 76.
  EXPECT_EQ(w.CountLines("lose result: 75 time: 40 progress"), 1u);
  // A loss leaves the finished count at its default of 1, while the count of levels played still
  // goes up to 2.
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1), 1);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1), 2);
  // 29 frames are about 0.48 s and 31 about 0.52 s, on either side of the half second.
  w.rt.StepFrames(29);
  EXPECT_EQ(w.Index(), 2);
  w.rt.StepFrames(2);
  EXPECT_EQ(w.Index(), 1);
  EXPECT_EQ(w.CountLines("LevelStart_"), 1u);  // none in the hub
  // This is the hub's own SceneProgression, made with the new scene, and outside a level its clock
  // does not start.
  EXPECT_FALSE(w.Progression()->LevelClockStarted());
}

// No frame is stepped, so both counters must be stored by the call itself and not when the hub
// loads.
TEST(LevelProgression, WonLevelRaisesBothCounters) {
  FlowWorld w;
  ASSERT_TRUE(w.Load(2));
  w.Progression()->LoadHub(true, "win", 100);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1), 2);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1), 2);
}

TEST(LevelProgression, HubLoadWaitsWhileGameTimeIsFrozen) {
  FlowWorld w;
  ASSERT_TRUE(w.Load(2));
  engine::Time::SetTimeScale(0);
  w.Progression()->LoadHub(false, "lose", 0);
  // Two seconds of frames at scale 0 must not use up any of the half-second wait. The 32 frames
  // after it are about 0.53 s of game time.
  w.rt.StepFrames(120);
  EXPECT_EQ(w.Index(), 2);
  engine::Time::SetTimeScale(1);
  w.rt.StepFrames(32);
  EXPECT_EQ(w.Index(), 1);
}

// [SECTION] pause snapshot and the late report

TEST(LevelProgression, PauseSnapshotGivesOneGameClosedReportInTheNextLevel) {
  FlowWorld w;
  LevelLinks::currentProgress = [] { return 33; };
  ASSERT_TRUE(w.Load(2));
  w.rt.StepFrames(3);
  w.rt.SetApplicationPaused(true);
  w.rt.Step();
  w.rt.SetApplicationPaused(false);
  w.rt.Step();
  // The 1 marks a report still to be sent. The level's name and progress are stored with it,
  // because the level itself is gone when the report is made.
  EXPECT_EQ(Prefs::GetInt(UIManager::IsSendingAnalyticsKey, 0), 1);
  EXPECT_EQ(Prefs::GetString(SceneProgression::NameOfCurrentLvlKey, " "), "Level_1");
  EXPECT_EQ(Prefs::GetInt(SceneProgression::ProgressOfLvlKey, 0), 33);
  // Read before the next load, so that the check below shows the late report itself raising the
  // count by one.
  const int count = Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1);

  ASSERT_TRUE(w.Load(2));  // the app opened again, straight into a level
  w.rt.StepFrames(3);
  EXPECT_EQ(w.CountLines("game_closed result"), 1u);
  EXPECT_EQ(Prefs::GetInt(UIManager::IsSendingAnalyticsKey, 1), 0);
  EXPECT_EQ(Prefs::GetInt(SceneProgression::TotalLvlCountKey, 1), count + 1);
  // The report has set the flag back to 0, so a further load finds nothing pending and the number
  // of lines stays at one.
  ASSERT_TRUE(w.Load(2));
  w.rt.StepFrames(3);
  EXPECT_EQ(w.CountLines("game_closed result"), 1u);
}

// Regression: the late "game_closed" report used up the next level's one
// level-end report, so that level's own win was never reported.
TEST(LevelProgression, LateGameClosedReportLeavesTheLevelItsOwnEndReport) {
  FlowWorld w;
  ASSERT_TRUE(w.Load(2));
  w.rt.StepFrames(3);
  w.rt.SetApplicationPaused(true);
  w.rt.Step();
  w.rt.SetApplicationPaused(false);
  w.rt.Step();
  ASSERT_TRUE(w.Load(2));
  w.rt.StepFrames(3);
  ASSERT_EQ(w.CountLines("game_closed result"), 1u);
  // LoadNextLevel does nothing unless the state is LevelComplete, so without this line no win
  // would be reported.
  UIManager::currentState = GameState::LevelComplete;
  w.Manager()->LoadNextLevel();
  EXPECT_EQ(w.CountLines("win result"), 1u);
}

TEST(LevelProgression, PauseInBootOrHubChangesNothing) {
  for (int index : {0, 1}) {
    FlowWorld w;
    ASSERT_TRUE(w.Load(index));
    // FlowWorld adds a UIManager only from index 2 on, so one is made by hand here. Without it the
    // pause would find no manager and the test would prove nothing.
    engine::GameObject::Create("UI")->AddComponent<UIManager>();
    w.rt.Step();
    w.rt.SetApplicationPaused(true);
    w.rt.Step();
    // The keys must be absent altogether: a stored 0 or an empty name would fail here too.
    EXPECT_FALSE(Prefs::HasKey(UIManager::IsSendingAnalyticsKey));
    EXPECT_FALSE(Prefs::HasKey(SceneProgression::NameOfCurrentLvlKey));
  }
}

}  // namespace
