// A fallen leader's countdown and his return to the start place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/combat/barracks_support.h"
#include "game/combat/enemy_health.h"
#include "game/combat/player_health.h"
#include "game/combat/shoot_combat.h"
#include "game/rewards/ressurection_controller.h"

using engine::GameObject;
using engine::Vec3;

namespace {

const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

// Puts together a leader with health and a gun, the controller that brings him back, and the
// countdown label. Tests kill him, wait for his body to be switched off, and then watch the
// countdown and what is restored.
class RessurectionTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  GameObject* leader = nullptr;
  Health* health = nullptr;
  ShootCombat* gun = nullptr;
  RessurectionController* controller = nullptr;
  RessurectionTimerUI* label = nullptr;
  engine::Text* text = nullptr;
  int playerLayer = engine::LayerMask::NameToLayer("Player");
  int deadLayer = engine::LayerMask::NameToLayer("Ignore Raycast");

  // Builds either leader; both health types are driven through the Health base. The place he
  // stands at during the first step, (2, 0, 3), is the one he later returns to, so tests move him
  // only after this.
  void Build(bool isPlayer) {
    leader = GameObject::Create("Leader");
    leader->SetTag("PlayerLeader");
    leader->SetLayer(playerLayer);
    leader->transform()->SetPosition(Vec3(2, 0, 3));
    EXPECT_TRUE(leader->AddComponent<engine::Animator>()->LoadController(kPeople));
    if (isPlayer)
      health = leader->AddComponent<PlayerHealth>();
    else
      health = leader->AddComponent<EnemyHealth>();
    health->healthPoints = 300;
    gun = leader->AddComponent<ShootCombat>();

    GameObject* g = GameObject::Create("Ressurection");
    controller = g->AddComponent<RessurectionController>();
    controller->playerChar.Reset(leader);
    // Despite its name this takes a layer index, not a bit mask: the dead leader's layer is later
    // compared with the same number.
    controller->_layerMask = deadLayer;
    controller->isPlayer = isPlayer;

    GameObject* l = GameObject::Create("Countdown");
    text = l->AddComponent<engine::Text>();
    label = l->AddComponent<RessurectionTimerUI>();
    label->text.Reset(text);
    rt.Step();
  }

  // Kills the leader and steps until his body is switched off.
  void KillAndWaitForTheBodyToGo() {
    // Moves him off his start place and gives the gun a target, himself, so that the return has a
    // position and an enemy to undo.
    leader->transform()->SetPosition(Vec3(20, 0, 20));
    gun->SetEnemy(leader->transform());
    // More than his 300 health, so one hit kills.
    health->TakeDamage(1000);
    ASSERT_GE(rt.StepUntil([&] { return !leader->activeSelf(); }, 300), 0);
  }
};

TEST_F(RessurectionTest, CountdownReadsWholeSecondsAndTheLeaderReturnsAfterIt) {
  Build(true);
  EXPECT_FALSE(label->gameObject()->activeSelf()) << "hidden until needed";
  KillAndWaitForTheBodyToGo();
  EXPECT_EQ(leader->layer(), deadLayer);

  // Record the label every frame until the return (5 s at 60 frames a second).
  std::vector<std::string> shown{text->text};  // the countdown starts on the frame the body goes
  int frames = 1;
  // The cap of 400 frames ends the loop if he never returns; the frame checks below then fail
  // instead of the test hanging.
  while (!leader->activeSelf() && frames < 400) {
    rt.Step();
    ++frames;
    if (!leader->activeSelf()) shown.push_back(text->text);
  }
  // 300 steps of 1/60 s add up to a hair over 5 s in floats.
  EXPECT_GE(frames, 300) << "back on the first frame after 5 s";
  EXPECT_LE(frames, 301);
  auto count = [&](const std::string& s) { return std::count(shown.begin(), shown.end(), s); };
  // The label rounds the time left. 5 covers only 5 to 4.5 s and 0 only the last half second,
  // about 30 frames each, while the numbers between cover a full second, about 60 frames.
  EXPECT_NEAR(count("5"), 30, 2);  // halves round to even: 4.5 reads 4
  for (const char* whole : {"4", "3", "2", "1"}) EXPECT_NEAR(count(whole), 60, 2) << whole;
  EXPECT_NEAR(count("0"), 30, 2);
  EXPECT_EQ(shown.front(), "5");
  EXPECT_EQ(shown.back(), "0");

  EXPECT_FALSE(health->IsKilled());
  EXPECT_EQ(health->HealthPoints(), 300);
  EXPECT_EQ(leader->layer(), playerLayer);
  // Back at the start place and not at (20, 0, 20), where he fell.
  EXPECT_EQ(leader->transform()->position(), Vec3(2, 0, 3));
  EXPECT_EQ(gun->Enemy(), nullptr);
  EXPECT_FALSE(label->gameObject()->activeSelf());
}

TEST_F(RessurectionTest, NoCountdownWhileTheBodyIsStillShown) {
  Build(true);
  health->TakeDamage(1000);
  // Half a second after death the layer has already changed but the timer still stands at 0: the
  // layer goes with the death, the countdown with the body.
  rt.StepFrames(30);
  ASSERT_TRUE(leader->activeSelf());
  EXPECT_EQ(leader->layer(), deadLayer);
  EXPECT_FLOAT_EQ(controller->TimeRes(), 0.0f);
}

TEST_F(RessurectionTest, RivalLeaderReturnsWithoutALabel) {
  Build(false);
  KillAndWaitForTheBodyToGo();
  rt.StepUntil([&] { return leader->activeSelf(); }, 400);
  EXPECT_TRUE(leader->activeSelf());
  EXPECT_FALSE(health->IsKilled());
  EXPECT_EQ(leader->layer(), playerLayer);
  EXPECT_FALSE(label->gameObject()->activeSelf());
  // Not merely hidden: the text was never written for a rival.
  EXPECT_EQ(text->text, "");
}

TEST_F(RessurectionTest, AfterTheBarracksFallsTheLeaderStaysDown) {
  Build(true);
  GameObject* barracks = GameObject::Create("Barracks");
  // The link under test: when the barracks is destroyed, this component switches the controller
  // off. The step that follows lets it start before the barracks goes.
  barracks->AddComponent<BarracksConsequnce>()->_ressurectionController.Reset(controller);
  rt.Step();
  engine::Destroy(barracks);
  rt.Step();
  EXPECT_FALSE(controller->enabled());
  KillAndWaitForTheBodyToGo();
  // Longer than the 300 frames or so of a normal countdown, so a return would have shown.
  rt.StepFrames(400);
  EXPECT_FALSE(leader->activeSelf());
}

TEST_F(RessurectionTest, TheCycleRepeats) {
  Build(true);
  // The second death fails if the first return leaves the timer, health or killed flag in its old
  // state.
  for (int death = 0; death < 2; ++death) {
    KillAndWaitForTheBodyToGo();
    ASSERT_GE(rt.StepUntil([&] { return leader->activeSelf(); }, 400), 0) << death;
    EXPECT_EQ(health->HealthPoints(), 300);
    rt.StepFrames(5);
  }
}

}  // namespace
