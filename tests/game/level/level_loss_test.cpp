// The first district lost, end to end and headless: the shipped level scene
// with its navigation, the play button, the player's barracks shot down (it
// falls in slow motion with the camera on it), the lose screen after its
// delay and the restart back to the hub. Also the sides in the run summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/summary.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/health.h"
#include "game/combat/player_health.h"
#include "game/economy/win_lose_checker.h"
#include "game/player/camera_following.h"
#include "tests/game/level/level_world.h"

namespace {

using level_test::LevelWorld;

// Plays the shipped first district to its end and checks the run summary, the slow-motion fall of
// the player's barracks, the lose screen with its restart, and the win when both barracks go
// together. SetUp loads the level and finds its win check and UI manager; Play then presses the
// real button, which has to come before a barracks falls for the level to be decided. The tests
// shoot or destroy barracks directly and step frames, reading the outcome from UIManager's static
// state, the screens and the captured log.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class LevelLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load()) << Joined(world.errors());
    world.rt().StepFrames(5);  // past the wiring and the first frame's set-up
    checker = engine::FindObjectOfType<WinLoseChecker>();
    manager = engine::FindObjectOfType<UIManager>();
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(checker->yourBarrack) << "the level names the player's barracks";
    // The double loss test takes the first entry of this list as the only rival barracks.
    ASSERT_EQ(checker->Barracks().size(), 1u) << "one rival barracks in the first district";
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavigationSystem::SamplePosition(
        checker->yourBarrack->transform()->position(), &hit, 15.0f, ~0u))
        << "the district's navigation was baked at load";
  }

  // Taps play on the level's menu, as the player does.
  void Play() {
    // Checked first so that the Game state below can only come from the button press.
    ASSERT_NE(UIManager::currentState, GameState::Game);
    ASSERT_TRUE(world.Press("PlayButton")) << "the play button is on screen";
    world.rt().Step();
    ASSERT_EQ(UIManager::currentState, GameState::Game);
  }

  // Steps until `done` or `limit` frames; false on the limit.
  template <typename F>
  bool StepUntil(F done, int limit) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step, so the final frame counts too.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.rt().Step();
    }
    return done();
  }

  // Builds a new summary on each call, so it shows the state at that moment. An unknown id or a
  // summary without sides gives null, and comparing its fields with a number then fails the test.
  nlohmann::ordered_json Side(int id) {
    const nlohmann::ordered_json summary = engine::BuildSummary(world.rt());
    if (!summary.contains("sides")) return {};
    for (const auto& s : summary["sides"])
      if (s["id"] == id) return s;
    return {};
  }

  // An unset or destroyed screen counts as not shown, and so does one that is active itself under
  // an inactive parent.
  static bool Shown(const engine::Ref<engine::GameObject>& screen) {
    return screen && screen->activeInHierarchy();
  }

  // Declared before the world, so it is already capturing while the level loads and is destroyed
  // after it.
  engine::LogCapture log;
  LevelWorld world;
  WinLoseChecker* checker = nullptr;
  UIManager* manager = nullptr;
};

TEST_F(LevelLoss, SummaryListsBothSidesOfTheDistrictInIdOrder) {
  const nlohmann::ordered_json summary = engine::BuildSummary(world.rt());
  ASSERT_TRUE(summary.contains("sides")) << summary.dump();
  const auto& sides = summary["sides"];
  ASSERT_EQ(sides.size(), 2u) << sides.dump();
  int expectedId = 0;
  for (const auto& side : sides) {
    std::vector<std::string> keys;
    for (auto it = side.begin(); it != side.end(); ++it) keys.push_back(it.key());
    // The ordered json keeps keys as they were written, so this fixes their order as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "money", "metal", "soldiers", "barracks_health",
                                              "banks_owned", "posts_owned", "ai_state",
                                              "money_earned", "base"}));
    EXPECT_EQ(side["id"], expectedId++);
    EXPECT_EQ(side["banks_owned"], 0);
    EXPECT_EQ(side["posts_owned"], 0);
    EXPECT_EQ(side["money_earned"], 0);
    // Nothing is bought when play begins; the workshop's level starts at 1.
    const auto& base = side["base"];
    for (const char* building : {"tower", "mortar", "garage", "workshop", "car_alive"})
      EXPECT_EQ(base[building], false) << building;
    EXPECT_EQ(base["weapon_lvl"], 1);
    EXPECT_EQ(base["unit_lvl"], 0);
    EXPECT_EQ(base["armed_soldiers"], 0);
    EXPECT_EQ(base["posts_owned"], 0);
  }
  EXPECT_EQ(sides[0]["barracks_health"], 2400) << "the player's barracks is whole (level 1 gives it 2400)";
  EXPECT_EQ(sides[1]["barracks_health"], 1500) << "the rival barracks is whole";
  // The key is present for the player's side too, as the key list above requires; only its value
  // is null.
  EXPECT_TRUE(sides[0]["ai_state"].is_null()) << "the player's side has no AI";
  EXPECT_EQ(sides[1]["ai_state"], "RandomMove") << "the rival leader starts choosing his plans";
}

TEST_F(LevelLoss, FallenBarracksSlowsTimeWithTheCameraOnItThenLosesAndRestartsToTheHub) {
  Play();
  engine::GameObject* building = checker->yourBarrack.get();
  // The building is destroyed during the test. This Ref tells when, while the plain pointer is
  // used only before the fall.
  engine::Ref<engine::GameObject> barracks(building);
  auto* health = dynamic_cast<PlayerHealth*>(building->GetComponent<Health>());
  ASSERT_NE(health, nullptr);
  ASSERT_TRUE(health->isOurBarracks);
  auto* camera = engine::FindObjectOfType<CameraFollowing>();
  ASSERT_NE(camera, nullptr);
  // Without this, a camera that had been on the barracks from the start would pass the check
  // during the fall.
  ASSERT_NE(camera->CurrentTarget(), building->transform()) << "the camera starts on the leader";

  // Shot down in a few hits; time runs at full speed until the last one.
  int hits = 0;
  // If each hit takes its full 400, six empty the 2400; the limit of 50 ends the loop should the
  // health never run out.
  while (!health->IsKilled() && hits < 50) {
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "after " << hits << " hits";
    health->TakeDamage(400);
    ++hits;
    // No frame is stepped after the killing hit, so the slowed time read below was set by the hit
    // itself.
    if (!health->IsKilled()) world.rt().Step();
  }
  ASSERT_TRUE(health->IsKilled()) << "2400 health down after 50 hits of 400";
  EXPECT_LT(engine::Time::timeScale(), 1.0f) << "the fall is in slow motion";

  // While it falls: slow motion, the camera on it, and the level not yet lost.
  int fallFrames = 0;
  float slowest = engine::Time::timeScale();
  // Runs until the building is removed, at most 600 frames. The checks come before the step
  // because the step may be the one that removes it, and the camera's target could then no longer
  // be compared.
  while (barracks && fallFrames < 600) {
    EXPECT_EQ(camera->CurrentTarget(), barracks->transform()) << "frame " << fallFrames;
    EXPECT_EQ(UIManager::currentState, GameState::Game) << "frame " << fallFrames;
    slowest = std::min(slowest, engine::Time::timeScale());
    world.rt().Step();
    ++fallFrames;
  }
  ASSERT_FALSE(barracks) << "the barracks is removed once it has fallen";
  EXPECT_LT(slowest, 1.0f);
  EXPECT_GT(fallFrames, 10) << "the fall is seen for a while";
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "time runs at full speed again";

  // The state was still Game on every frame with the building standing; one frame after its
  // removal the loss must be declared.
  world.rt().Step();
  EXPECT_EQ(UIManager::currentState, GameState::LevelFailed);
  EXPECT_FALSE(Shown(manager->levelLoseScreen)) << "the lose screen waits for its delay";
  // The side stays in the summary with health 0 although its barracks no longer exists.
  EXPECT_EQ(Side(0)["barracks_health"], 0);

  ASSERT_TRUE(StepUntil([&] { return Shown(manager->levelLoseScreen); }, 120));
  EXPECT_FALSE(Shown(manager->hudScreen));
  EXPECT_FALSE(Shown(manager->levelCompleteScreen));
  EXPECT_EQ(UIManager::currentState, GameState::LevelFailed) << "the loss stands";
  size_t lost = 0;
  // Each matching line adds one, so a loss declared again on a later frame would show as 2.
  for (const auto& e : log.Entries()) lost += e.line.find("You Lost!") != std::string::npos;
  EXPECT_EQ(lost, 1u) << "the loss is logged once";

  ASSERT_TRUE(world.Press("RestartButton")) << "the lose screen offers the restart";
  ASSERT_TRUE(StepUntil([&] { return world.Index() == level_test::kHubIndex; }, 300))
      << "still on scene " << world.Index();
  // Both texts must be in the same log entry, so a finish report with another result is not
  // counted.
  size_t reported = 0;
  for (const auto& e : log.Entries())
    reported += e.line.find("LevelFinish_1:") != std::string::npos &&
                e.line.find("lose result:") != std::string::npos;
  EXPECT_EQ(reported, 1u) << "the level's end is reported once, as a loss";
}

// Settles the tie: with both barracks gone at once the player wins, and the loss must not replace
// the win on a later frame.
TEST_F(LevelLoss, BothBarracksGoneInOneFrameEndsInAWin) {
  Play();
  engine::Ref<engine::GameObject> ours = checker->yourBarrack;
  engine::Ref<engine::GameObject> theirs = checker->Barracks()[0];
  ASSERT_TRUE(ours && theirs);
  // Both are destroyed with no step between, so the win check never sees one gone and the other
  // standing.
  engine::Destroy(ours.get());
  engine::Destroy(theirs.get());
  world.rt().StepFrames(2);
  ASSERT_FALSE(ours);
  ASSERT_FALSE(theirs);
  EXPECT_EQ(UIManager::currentState, GameState::LevelComplete);

  // The win's screen comes up, not the loss's, and the state holds.
  ASSERT_TRUE(StepUntil([&] { return Shown(manager->levelCompleteScreen); }, 240));
  // Checked after the wait, by when a lose screen started alongside the win would have had up to
  // 240 frames to appear.
  EXPECT_FALSE(Shown(manager->levelLoseScreen));
  EXPECT_EQ(UIManager::currentState, GameState::LevelComplete);
}

}  // namespace
