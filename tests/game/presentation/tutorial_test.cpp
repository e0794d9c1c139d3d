// The first level's and the map's tutorial: steps in order, each shown once,
// progress kept in the preference store across scenes and runs.
#include "game/presentation/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "tests/engine/platform/temp_dir.h"

namespace {

using engine::Vec3;

// A leader, two places to go, and the guide's hand, arrow and caption: a
// drag step (walk 3 m), an arrow to the first place (come within 2 m) and an
// arrow to the second.
class Tutorial : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::Prefs::Open(dir.path()));
    UIManager::currentState = GameState::Game;
  }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    engine::Prefs::Close();
  }

  TutorialGuide* Build(const std::string& key = "TutorialStep") {
    leader = engine::GameObject::Create("Leader")->transform();
    first = engine::GameObject::Create("Cash")->transform();
    first->SetPosition(Vec3(10, 0, 0));
    second = engine::GameObject::Create("Bank")->transform();
    second->SetPosition(Vec3(0, 0, 30));
    hand = engine::GameObject::Create("Hand")->AddComponent<engine::RectTransform>();
    hand->anchoredPosition = {0, 250};
    arrow = engine::GameObject::Create("Arrow")->transform();
    caption = engine::GameObject::Create("Caption")->AddComponent<engine::Text>();
    path = engine::GameObject::Create("PathArrow")->transform();
    auto* g = engine::GameObject::Create("Tutorial")->AddComponent<TutorialGuide>();
    g->prefsKey = key;
    g->leader = leader;
    g->targets = {
        {}, engine::Ref<engine::Transform>(first), engine::Ref<engine::Transform>(second)};
    g->radii = {3, 2, 5};
    g->texts = {"DRAG TO MOVE", "PICK UP THE CASH", "TAKE THE BANK"};
    g->hand = hand;
    g->arrow = arrow;
    g->caption = caption;
    g->pathArrow = path;
    g->arrowOffset = Vec3(0, 4, 0);
    g->bob = 0.5f;
    return g;
  }
  // Walks the leader to `to` in steps of half a metre, a frame each.
  void Walk(Vec3 to) {
    Vec3 at = leader->position();
    while (glm::distance(at, to) > 0.5f) {
      at += glm::normalize(to - at) * 0.5f;
      leader->SetPosition(at);
      rt.Step();
    }
    leader->SetPosition(to);
    rt.Step();
  }
  bool HandShown() const { return hand->gameObject()->activeSelf(); }
  bool ArrowShown() const { return arrow->gameObject()->activeSelf(); }
  bool CaptionShown() const { return caption->gameObject()->activeSelf(); }
  bool PathShown() const { return path->gameObject()->activeSelf(); }

  turf_test::TempDir dir{"tutorial"};
  engine::Runtime rt;
  engine::Transform *leader = nullptr, *first = nullptr, *second = nullptr, *arrow = nullptr,
                    *path = nullptr;
  engine::RectTransform* hand = nullptr;
  engine::Text* caption = nullptr;
};

TEST_F(Tutorial, StepsFollowTheLeaderInOrderAndTheProgressIsStored) {
  TutorialGuide* g = Build();
  rt.Step();
  EXPECT_EQ(g->Step(), 0);
  EXPECT_TRUE(HandShown());
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(PathShown());
  EXPECT_EQ(caption->text, "DRAG TO MOVE");
  // The hand sways about where it was put.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 80; ++i) {
    rt.Step();
    lo = std::min(lo, hand->anchoredPosition.x);
    hi = std::max(hi, hand->anchoredPosition.x);
  }
  EXPECT_LT(lo, -50);
  EXPECT_GT(hi, 50);
  EXPECT_FLOAT_EQ(hand->anchoredPosition.y, 250);

  Walk(Vec3(2, 0, 0));  // not yet the 3 m of the step
  EXPECT_EQ(g->Step(), 0);
  Walk(Vec3(0, 0, 3.5f));  // 3.5 m from where the step began
  EXPECT_EQ(g->Step(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("TutorialStep", -1), 1);

  rt.Step();
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(caption->text, "PICK UP THE CASH");
  // The arrow stands over its place, bobbing within its range.
  EXPECT_NEAR(arrow->position().x, 10, 1e-4f);
  EXPECT_NEAR(arrow->position().y, 4, 0.5f + 1e-4f);

  Walk(Vec3(7, 0, 3.5f));  // 4.6 m off: not there yet
  EXPECT_EQ(g->Step(), 1);
  Walk(Vec3(9, 0, 1));
  EXPECT_EQ(g->Step(), 2);
  rt.Step();
  EXPECT_NEAR(arrow->position().z, 30, 1e-4f);  // on to the bank
  Walk(Vec3(1, 0, 26));
  EXPECT_TRUE(g->Done());
  EXPECT_EQ(engine::Prefs::GetInt("TutorialStep", -1), 3);
  rt.Step();
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(CaptionShown());
}

TEST_F(Tutorial, AFarTargetIsShownTheWayByTheGroundArrowUntilItIsNear) {
  engine::Prefs::SetInt("TutorialStep", 2);  // the bank, 30 m north
  TutorialGuide* g = Build();
  g->leadDistance = 12;
  g->leadAhead = 3;
  rt.Step();
  ASSERT_TRUE(PathShown());
  EXPECT_NEAR(glm::distance(path->position(), Vec3(0, 0, 3)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(path->forward(), Vec3(0, 0, 1)), 1, 1e-3f);
  Walk(Vec3(-8, 0, 8));  // off to the west: it turns to point north-east
  const Vec3 way = glm::normalize(Vec3(8, 0, 22));
  EXPECT_NEAR(glm::dot(path->forward(), way), 1, 1e-3f);
  EXPECT_NEAR(glm::distance(path->position(), Vec3(-8, 0, 8) + way * 3.0f), 0, 1e-3f);
  Walk(Vec3(0, 0, 19));  // 11 m off: the arrow over the bank is in sight
  EXPECT_FALSE(PathShown());
  EXPECT_TRUE(ArrowShown());
  Walk(Vec3(0, 0, 27));
  EXPECT_TRUE(g->Done());
  EXPECT_FALSE(PathShown());
}

TEST_F(Tutorial, ShowsNothingOutsidePlayAndHidesWhenPlayStops) {
  UIManager::currentState = GameState::Menu;
  TutorialGuide* g = Build();
  rt.StepFrames(3);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(CaptionShown());
  Walk(Vec3(0, 0, 5));  // walking before play teaches nothing
  EXPECT_EQ(g->Step(), 0);
  UIManager::currentState = GameState::Game;
  rt.Step();
  EXPECT_TRUE(HandShown());
  UIManager::currentState = GameState::LevelComplete;
  rt.Step();
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(CaptionShown());
}

// What a later scene or run finds stored decides where the guide picks up.
struct StoredCase {
  const char* name;
  int stored;       // -1: nothing stored
  int step;         // where the guide starts
  bool handShown;   // the drag step's hand
  bool arrowShown;  // a pointing step's arrow
};

class TutorialResume : public Tutorial, public testing::WithParamInterface<StoredCase> {};

TEST_P(TutorialResume, StartsAtTheStoredStep) {
  const StoredCase& c = GetParam();
  if (c.stored >= 0) engine::Prefs::SetInt("TutorialStep", c.stored);
  TutorialGuide* g = Build();
  rt.StepFrames(2);
  EXPECT_EQ(g->Step(), c.step);
  EXPECT_EQ(HandShown(), c.handShown);
  EXPECT_EQ(ArrowShown(), c.arrowShown);
  EXPECT_EQ(CaptionShown(), c.handShown || c.arrowShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialResume,
    testing::Values(StoredCase{"FirstRun", -1, 0, true, false},
                    StoredCase{"LeftHalfWay", 2, 2, false, true},
                    StoredCase{"Finished", 3, 3, false, false},
                    // a later build with a shorter guide: done, not out of range
                    StoredCase{"PastTheList", 9, 3, false, false},
                    StoredCase{"Negative", -5, 0, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Tutorial, ProgressOutlivesTheRunInThePrefsFile) {
  TutorialGuide* g = Build();
  rt.Step();
  Walk(Vec3(0, 0, 4));
  EXPECT_EQ(g->Step(), 1);
  rt.Step();  // the end of the frame commits the store
  engine::Prefs::Close();
  ASSERT_TRUE(engine::Prefs::Open(dir.path()));
  EXPECT_EQ(engine::Prefs::GetInt("TutorialStep", -1), 1);
}

TEST_F(Tutorial, AStepDoneOnceShownIsStoredAtOnceAndStaysUpOnAnyScreen) {
  UIManager::currentState = GameState::None;  // the map has no play state
  TutorialGuide* g = Build("MapTutorialStep");
  g->anyState = true;
  g->targets = {{}};
  g->radii = {-1};
  g->texts = {"TAP A STATE"};
  g->hand = {};
  rt.Step();
  EXPECT_EQ(engine::Prefs::GetInt("MapTutorialStep", 0), 1);
  Walk(Vec3(0, 0, 20));  // the map's walker going to a state does not end it
  EXPECT_TRUE(CaptionShown());
  EXPECT_EQ(caption->text, "TAP A STATE");
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(engine::Prefs::GetInt("MapTutorialStep", 0), 1);
}

}  // namespace
