// Health, the ways things die, and the behaviours around health.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/combat/barracks_support.h"
#include "game/combat/conquer_tower_health.h"
#include "game/combat/enemy_health.h"
#include "game/combat/health_display.h"
#include "game/combat/player_health.h"
#include "game/player/camera_following.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The build must define TURF_SOURCE_DIR as a string literal. The controller loaded from here holds
// the "Death" state that a later test looks up by name.
const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";

int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

// Each test gets a new fixture and with it a Runtime of its own. Table tests share one Runtime
// across their rows, so they call NewScene first for each row.
class HealthTest : public ::testing::Test {
 protected:
  engine::Runtime rt;

  // Adds the health component first and sets its points afterwards, before the caller's first
  // Step. Tests step once before they hurt the unit, so the points given here are the ones it
  // starts the scene with. `body` decides whether there is an Animator to play a death; barracks
  // are made without one.
  template <typename H>
  H* MakeUnit(const char* name, int hp, bool body, engine::Transform* parent = nullptr,
              const char* layer = "Player") {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLayer(Layer(layer));
    if (body) {
      // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
      // cannot be used in a function that returns a pointer.
      EXPECT_TRUE(g->AddComponent<engine::Animator>()->LoadController(kPeople));
    }
    auto* h = g->AddComponent<H>();
    h->healthPoints = hp;
    return h;
  }
};

// 70 - 35 leaves 35, still alive; the second hit brings the points to exactly 0, which already
// counts as killed and moves the object to layer 0.
TEST_F(HealthTest, DamageEqualToHealthKillsAndLaterHitsOnlyLowerPoints) {
  auto* h = MakeUnit<PlayerHealth>("Soldier", 70, true);
  rt.Step();
  h->TakeDamage(35);
  EXPECT_FALSE(h->IsKilled());
  EXPECT_TRUE(h->IsDamageTaken());
  h->TakeDamage(35);
  EXPECT_TRUE(h->IsKilled());
  EXPECT_EQ(h->gameObject()->layer(), 0);

  h->gameObject()->SetLayer(Layer("Player"));  // a second lethal hit must not move it again
  h->TakeDamage(35);
  // Points are not clamped at zero: 0 - 35 gives -35, while the death itself does not run a second
  // time.
  EXPECT_EQ(h->HealthPoints(), -35);
  EXPECT_EQ(h->gameObject()->layer(), Layer("Player"));
}

// What is left of each kind of unit once its death has played out. The three
// kinds of health die through one shared path; each row pins what sets one apart.
TEST_F(HealthTest, DeathVariants) {
  enum class End { SwitchedOff, Destroyed };
  enum class Kind { Player, Rival, Post };
  struct Case {
    const char* what;
    Kind kind;
    // Becomes the PlayerLeader tag on player and rival units, but isMainChar on a post soldier.
    bool leader;
    bool tower;
    bool body;
    End end;
    // This and staysInSquad are compared right after the lethal hit, before another frame runs, so
    // they describe what TakeDamage does by itself.
    bool keepsLayer;
    bool staysInSquad;
    int maxFrames;  // by when the end must have come
  };
  // At 60 frames a second, 150 frames give a body 2.5 s to play its 1.2 s death and be removed.
  // Units without a body have no state to wait for, hence the limits of 8 and 2 frames.
  const Case cases[] = {
      {"player leader", Kind::Player, true, false, true, End::SwitchedOff, true, true, 150},
      {"player tower", Kind::Player, false, true, true, End::SwitchedOff, false, true, 150},
      {"player soldier", Kind::Player, false, false, true, End::Destroyed, false, false, 150},
      {"player object without body", Kind::Player, false, false, false, End::Destroyed, false,
       false, 8},
      {"rival leader", Kind::Rival, true, false, true, End::SwitchedOff, false, true, 150},
      {"rival soldier", Kind::Rival, false, false, true, End::Destroyed, false, false, 150},
      {"rival barracks", Kind::Rival, false, false, false, End::Destroyed, false, false, 2},
      // The post's soldier never leaves his post; `leader` stands for its designer isMainChar.
      {"post soldier", Kind::Post, false, false, true, End::SwitchedOff, false, true, 150},
      {"post soldier kept on his layer", Kind::Post, true, false, true, End::SwitchedOff, true,
       true, 150},
      {"post soldier without body", Kind::Post, false, false, false, End::Destroyed, false, true,
       8},
  };
  for (const Case& c : cases) {
    rt.NewScene();
    GameObject* squad = GameObject::Create("Squad");
    // A second child, so the squad is not left empty when the unit under test drops out of it.
    GameObject::Create("Mate", squad->transform());
    Health* h = nullptr;
    switch (c.kind) {
      case Kind::Player: h = MakeUnit<PlayerHealth>("Unit", 10, c.body, squad->transform()); break;
      case Kind::Rival: h = MakeUnit<EnemyHealth>("Unit", 10, c.body, squad->transform()); break;
      case Kind::Post:
        h = MakeUnit<ConquerTowerHealth>("Unit", 10, c.body, squad->transform());
        break;
    }
    // The flags differ by type, so the casts pick the ones that exist. They are set before the
    // first Step, which means the unit never runs a frame with the wrong role.
    if (auto* p = dynamic_cast<PlayerHealth*>(h)) p->isTower = c.tower;
    if (auto* e = dynamic_cast<EnemyHealth*>(h)) e->isTower = c.tower;
    // The `else` belongs to this cast: a post soldier is never tagged, even when `leader` is true,
    // and the tag goes to the other two kinds.
    if (auto* post = dynamic_cast<ConquerTowerHealth*>(h))
      post->isMainChar = c.leader;
    else if (c.leader)
      h->gameObject()->SetTag("PlayerLeader");
    // The Ref turns false once the object is destroyed, which the raw pointer `h` cannot show.
    // After the hit, only `unit` is used.
    engine::Ref<GameObject> unit(h->gameObject());
    rt.Step();

    h->TakeDamage(10);
    EXPECT_EQ(unit->transform()->parent() == squad->transform(), c.staysInSquad) << c.what;
    EXPECT_EQ(unit->layer() == Layer("Player"), c.keepsLayer) << c.what;

    // A negative result means the condition was not met in 300 frames. That budget is twice the
    // largest maxFrames, so a late death reports its frame count below instead of "never ended".
    int frames = rt.StepUntil([&] { return !unit || !unit->activeSelf(); }, 300);
    ASSERT_GE(frames, 0) << c.what << " never ended";
    EXPECT_LE(frames, c.maxFrames) << c.what;
    if (c.end == End::Destroyed) {
      // The wait also ends on a unit that was merely switched off; this check tells the two ends
      // apart.
      rt.Step();
      EXPECT_FALSE(unit) << c.what;
    } else {
      // A few more frames show that the unit stays switched off and is not destroyed shortly
      // afterwards.
      rt.StepFrames(3);
      ASSERT_TRUE(unit) << c.what;
      EXPECT_FALSE(unit->activeSelf()) << c.what;
    }
  }
}

TEST_F(HealthTest, BodyStaysUntilTheDeathStateHasPlayed) {
  auto* h = MakeUnit<PlayerHealth>("Soldier", 10, true);
  engine::Ref<GameObject> unit(h->gameObject());
  rt.Step();
  h->TakeDamage(10);
  rt.StepFrames(30);  // half a second into a 1.2 s death
  // Must be fatal: the next line dereferences the unit.
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->GetComponent<engine::Animator>()->CurrentStateName(0), "Death");
}

TEST_F(HealthTest, PlayersBarracksFallsInSlowMotionWithTheCameraOnIt) {
  GameObject* cam = GameObject::Create("Camera");
  // The test hands the barracks no reference to this camera, so the fall has to find it by itself.
  auto* follow = cam->AddComponent<CameraFollowing>();
  auto* h = MakeUnit<PlayerHealth>("Barracks", 100, false);
  h->isOurBarracks = true;
  engine::Ref<GameObject> barracks(h->gameObject());
  rt.Step();

  h->TakeDamage(100);
  // Target, speed and time scale are read without a Step in between, so the hit must set all three
  // at once.
  EXPECT_EQ(follow->CurrentTarget(), barracks->transform());
  EXPECT_FLOAT_EQ(follow->SmoothSpeed(), 35.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
  // 0.1 s of game time is 1 s of real time: still standing at 0.9 s.
  rt.StepFrames(54);
  EXPECT_TRUE(barracks);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
  // Frames are still counted in real time here: at a scale of 0.1, 60 of them add another 0.1 s of
  // game time, enough to finish the fall. The normal scale must be back by the time the barracks
  // is gone.
  int frames = rt.StepUntil([&] { return !barracks; }, 60);
  EXPECT_GE(frames, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(HealthTest, RegeneratorHealsAHundredFiftiethPerSecond) {
  struct Case {
    int max;
    int hurtTo;
    int seconds;
    int expect;
  };
  // The step is max / 150 in whole numbers. 1500 gives 10, so three seconds turn 1000 into 1030.
  // 1495 goes to 1505 and stops there, being no longer below the maximum. 149 / 150 is 0.
  const Case cases[] = {
      {1500, 1000, 3, 1030},  // 10 a second
      {1500, 1495, 2, 1505},  // the last step may overshoot
      {149, 100, 5, 100},     // a maximum below 150 heals nothing
  };
  for (const Case& c : cases) {
    rt.NewScene();
    auto* h = MakeUnit<PlayerHealth>("Barracks", c.max, false);
    h->gameObject()->AddComponent<BarracksHPRegenerator>();
    rt.Step();
    // Set only after the first Step, because the healing must be measured from the full points and
    // not from the hurt value.
    h->healthPoints = c.hurtTo;
    // The extra frame lets the heal that falls due at the end of the last second take place before
    // the check.
    rt.StepFrames(c.seconds * 60 + 1);
    EXPECT_EQ(h->HealthPoints(), c.expect) << c.max << " hurt to " << c.hurtTo;
  }
}

TEST_F(HealthTest, PuttingOnASkinSetsTheSkinsHealthEvenWhenHurt) {
  auto* h = MakeUnit<PlayerHealth>("Leader", 300, true);
  GameObject* look = GameObject::Create("Look", h->transform());
  // Switched off before the handler is added, so the handler acts only when SetActive(true) puts
  // the skin on later.
  look->SetActive(false);
  auto* skin = look->AddComponent<SkinHPHandler>();
  skin->_health.Reset(h);
  rt.Step();
  h->TakeDamage(120);
  look->SetActive(true);
  // The leader stood at 300 - 120 = 180. The points are replaced, not topped up, and 500 is the
  // handler's own default since the test gives it no figure.
  EXPECT_EQ(h->HealthPoints(), 500);
}

TEST_F(HealthTest, TeamCounterDropsInTheFrameASoldierFalls) {
  GameObject* squad = GameObject::Create("Squad");
  // The counter sits inside the squad it adds up: 300 + 100 = 400 at first. Its label may live
  // elsewhere.
  GameObject* counter = GameObject::Create("Counter", squad->transform());
  auto* shower = counter->AddComponent<TeamHealthShower>();
  auto* label = GameObject::Create("Label")->AddComponent<engine::Text>();
  shower->text.Reset(label);
  MakeUnit<PlayerHealth>("Leader", 300, true, squad->transform());
  auto* soldier = MakeUnit<PlayerHealth>("Soldier", 100, true, squad->transform());
  rt.Step();
  EXPECT_EQ(shower->AllHealth(), 400);
  EXPECT_EQ(label->text, "400");

  soldier->TakeDamage(100);
  // One frame is enough because a fallen soldier leaves the squad inside TakeDamage, long before
  // his body is removed.
  rt.Step();
  EXPECT_EQ(shower->AllHealth(), 300);

  // Only the leader is still in the squad, so the sum is negative; the label must show 0 instead.
  for (Health* h : squad->GetComponentsInChildren<Health>()) h->healthPoints = -50;
  rt.Step();
  EXPECT_EQ(label->text, "0");
}

}  // namespace

namespace {

// A health, regenerator or gun that names a tuning file plays by its figures, not the defaults.
TEST_F(HealthTest, TuningFileSetsTheFallTheRemovalAndTheHealing) {
  // One tuning object is shared by the three units below and is assigned before the first Step, so
  // they start with its figures.
  auto tune = std::make_shared<CombatTuning>();
  tune->slowMotionScale = 0.5f;
  tune->slowMotionSeconds = 0.25f;
  tune->barracksFollowSpeed = 12;
  tune->rivalRemoveDelay = 0.5f;
  tune->regenerationSteps = 10;
  tune->regenerationPeriod = 0.5f;

  GameObject* cam = GameObject::Create("Camera");
  auto* follow = cam->AddComponent<CameraFollowing>();
  auto* ours = MakeUnit<PlayerHealth>("Barracks", 100, false);
  ours->isOurBarracks = true;
  ours->tuning = tune;
  auto* theirs = MakeUnit<EnemyHealth>("RivalBarracks", 100, false, nullptr, "EnemyLayer");
  theirs->tuning = tune;
  auto* healed = MakeUnit<PlayerHealth>("Healed", 100, false);
  healed->gameObject()->AddComponent<BarracksHPRegenerator>()->tuning = tune;
  engine::Ref<GameObject> rival(theirs->gameObject());
  rt.Step();

  // A tenth of the maximum every half second: two heals in a second.
  healed->healthPoints = 50;
  // The step is 100 / 10 = 10 points, due at frames 30 and 60; the 61st leaves room for the
  // second. 50 + 20 = 70.
  rt.StepFrames(61);
  EXPECT_EQ(healed->HealthPoints(), 70);

  // The rival falls before our own barracks does, while time still runs at full speed. Slow motion
  // would make the frame counts here mean something else.
  theirs->TakeDamage(100);
  rt.StepFrames(15);  // 0.25 s: a default rival barracks (0.01 s) would be gone
  EXPECT_TRUE(rival);
  EXPECT_GE(rt.StepUntil([&] { return !rival; }, 30), 0);

  ours->TakeDamage(100);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(follow->SmoothSpeed(), 12.0f);
  // At half speed the 0.25 s fall lasts 30 real frames, so 20 is too early and 20 + 30 is past the
  // end.
  rt.StepFrames(20);  // 0.17 s of game time: still falling
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  rt.StepFrames(30);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
