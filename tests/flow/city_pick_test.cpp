// The next-level pick with the city of houses at the end of the build: the
// city is a scene of the build but never a level, so no pick lands on it and
// a visit to it starts no level clock and reports no level start.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/platform/prefs.h"
#include "flow/progression/build_indices.h"
#include "tests/flow/flow_world.h"

using engine::Prefs;
using flow_test::FlowWorld;

namespace {

// Boot, hub, levels 2..4 and the city at 5.
void AddCity(FlowWorld& w) {
  auto list = w.rt.buildList();
  list.push_back({"City", "", true});
  w.rt.SetBuildList(list);
}

}  // namespace

TEST(CityPick, NextLevelNeverLandsOnTheCity) {
  std::set<int> picks;
  for (int round = 0; round < 40; ++round) {
    FlowWorld w(5);
    AddCity(w);
    engine::Random::InitState(static_cast<uint64_t>(round));
    ASSERT_TRUE(w.Load(4));
    w.Progression()->LoadNextScene(true);  // past the last level: a random level
    w.rt.Step();
    picks.insert(w.Index());
  }
  EXPECT_EQ(picks, (std::set<int>{2, 3, 4}));

  FlowWorld w(5);
  AddCity(w);
  ASSERT_TRUE(w.Load(4));
  w.Progression()->LoadNextScene(false);  // past the last level, no random: the last level again
  w.rt.Step();
  EXPECT_EQ(w.Index(), 4);
}

TEST(CityPick, StoredSceneOnTheCityHandsOverToTheLastLevel) {
  FlowWorld w(5);
  AddCity(w);
  Prefs::SetInt(SceneProgression::CurrentSceneKey, 5);
  ASSERT_TRUE(w.Load(0));
  w.Progression()->LoadNextSceneFromFirstScene();
  w.rt.Step();
  EXPECT_EQ(w.Index(), 4);
}

TEST(CityPick, BuildIndicesTellTheCityFromTheLevels) {
  FlowWorld w(5);
  EXPECT_EQ(CityBuildIndexOf(&w.rt), -1) << "a build without a city has none";
  AddCity(w);
  EXPECT_EQ(CityBuildIndexOf(&w.rt), 5);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(IsLevelBuildIndex(&w.rt, i), i >= 2 && i <= 4) << i;
}

// Regression: a visit to the city was reported to analytics as the start of a level.
TEST(CityPick, TheCityStartsNoLevel) {
  FlowWorld w(5);
  AddCity(w);
  ASSERT_TRUE(w.Load(5));
  w.rt.StepFrames(3);
  EXPECT_EQ(w.CountLines("LevelStart_"), 0u);
  EXPECT_FALSE(w.Progression()->LevelClockStarted());
  ASSERT_TRUE(w.Load(4));
  w.rt.StepFrames(3);
  EXPECT_EQ(w.CountLines("LevelStart_"), 1u) << "a level still reports its start";
  EXPECT_TRUE(w.Progression()->LevelClockStarted());
}
