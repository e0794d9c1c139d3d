// The framework's own level loop: the start tap, the finish views after their
// delays (the first finish only), the level and money labels, the money panel,
// the progress bar and the tap-here hint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/money/money_system.h"
#include "flow/screens/click_tutoral_ui.h"
#include "flow/screens/finish_level_handler.h"
#include "flow/screens/finish_view.h"
#include "flow/screens/screen_texts.h"
#include "flow/screens/start_menu.h"
#include "framework/di/mono_di.h"
#include "framework/signal/signal_bus.h"
#include "tests/flow/flow_world.h"

using engine::GameObject;
using engine::Prefs;
using flow_test::FlowWorld;
using FinishSignal = FinishLevelHandler::FinishSignal;

namespace {

// A finish view as laid out in a scene: the view, the earnings row with its
// text, and the level text.
struct ViewParts {
  // The pointers are null until MakeView fills them during a scene build, so a test may use them
  // only after the level has loaded.
  FinishView* view = nullptr;
  GameObject* root = nullptr;
  GameObject* earn = nullptr;
  engine::Text* earnText = nullptr;
  engine::Text* levelText = nullptr;
};

// Shared base of the screen tests. A test or a derived constructor puts its scene objects into
// content, and loading build index 2 then runs it; scenes with another index get nothing extra.
class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    // The hook looks at content when the scene is built, not now, so derived constructors and test
    // bodies can still assign it after this constructor has run.
    w.extra = [this](engine::Scene& scene, int index) {
      if (index == 2 && content) content(scene);
    };
  }

  // Objects made while the level loads, so their fields are set before the
  // container wires them.
  GameObject* Make(engine::Scene& scene, const char* name, bool on,
                   engine::Transform* parent = nullptr) {
    GameObject* g = GameObject::CreateIn(&scene, name, parent);
    g->SetActiveSelfWithoutCalls(on);
    return g;
  }

  // The part that gets hidden, "View", is a child of the object carrying FinishView, so hiding it
  // leaves the component's own object active. The earnings text sits beside the "Earn" row and not
  // under it, so the row can be switched off while the text is still filled in.
  ViewParts MakeView(engine::Scene& scene, const char* name) {
    ViewParts p;
    GameObject* g = Make(scene, name, true);
    p.view = g->AddComponent<FinishView>();
    p.view->_view = p.root = Make(scene, "View", true, g->transform());
    p.view->_earn = p.earn = Make(scene, "Earn", true, p.root->transform());
    p.earnText = Make(scene, "EarnText", true, p.root->transform())->AddComponent<engine::Text>();
    p.levelText = Make(scene, "LevelText", true, p.root->transform())->AddComponent<engine::Text>();
    p.view->_earnText = p.earnText;
    p.view->_levelText = p.levelText;
    return p;
  }

  // An ASSERT in a helper returns only from the helper, so after a failed load the calling test
  // goes on. The one frame stepped here counts towards whatever the level starts by itself.
  void LoadLevel() {
    ASSERT_TRUE(w.Load(2));
    w.rt.Step();
  }

  // Looked up anew on each call because every scene build adds its own MonoDI. Call it only after
  // a load, and don't keep the reference over a scene change.
  static Template::Scripts::Signal::SignalBus& Bus() {
    return Template::Scripts::DI::MonoDI::Instance()->Bus();
  }

  // Declared before the world, so it is destroyed after it: the hook in w.extra reaches content
  // through this fixture.
  std::function<void(engine::Scene&)> content;
  FlowWorld w;
};

// [SECTION] finish handling

class FinishTest : public ScreensTest {
 protected:
  FinishTest() {
    // The views are made before the handler and assigned to it within the same build, so the
    // handler has both by the time the container wires it.
    content = [this](engine::Scene& scene) {
      success = MakeView(scene, "Success");
      fail = MakeView(scene, "Fail");
      handler = Make(scene, "Finish", true)->AddComponent<FinishLevelHandler>();
      handler->_success = success.view;
      handler->_fail = fail.view;
    };
  }
  ViewParts success, fail;
  FinishLevelHandler* handler = nullptr;
};

// One finish signal and what must follow from it. The earnings text is checked even where the row
// is hidden, so earnText is never left empty.
struct FinishCase {
  const char* name;
  FinishSignal signal;
  bool win;
  bool earnShown;
  const char* earnText;
  int moneyAdded;
};

class FinishCaseTest : public FinishTest, public ::testing::WithParamInterface<FinishCase> {};

// At 1/60 s a frame, the two checks lie on either side of the two seconds: 115 frames are about
// 1.92 s and 125 frames about 2.08 s.
TEST_P(FinishCaseTest, ViewComesUpAfterTwoSecondsOfGameTime) {
  const FinishCase c = GetParam();
  Prefs::SetInt(MoneySystem::PlayerMoneyPrefsId, 100);
  // The finish view prints this stored count as it stands, so 4 gives "Level 4" and not "Level 5".
  Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, 4);
  LoadLevel();
  EXPECT_FALSE(success.root->activeSelf()) << "hidden on wiring";
  EXPECT_FALSE(fail.root->activeSelf());

  Bus().Fire(c.signal);
  w.rt.StepFrames(115);
  EXPECT_FALSE(success.root->activeSelf());
  EXPECT_FALSE(fail.root->activeSelf());
  // The balance must not move when the signal arrives. In the winning cases it rises only once the
  // view is up.
  EXPECT_EQ(Prefs::GetInt(MoneySystem::PlayerMoneyPrefsId, 0), 100) << "paid with the view";
  w.rt.StepFrames(10);
  const ViewParts& shown = c.win ? success : fail;
  const ViewParts& other = c.win ? fail : success;
  EXPECT_TRUE(shown.root->activeSelf());
  EXPECT_FALSE(other.root->activeSelf());
  EXPECT_EQ(shown.earn->activeSelf(), c.earnShown);
  EXPECT_EQ(shown.earnText->text, c.earnText);
  EXPECT_EQ(shown.levelText->text, "Level 4");
  EXPECT_EQ(Prefs::GetInt(MoneySystem::PlayerMoneyPrefsId, 0), 100 + c.moneyAdded);
  // The stored balance and the one held by the live MoneySystem are checked apart, so that a
  // payment reaching only one of them is noticed.
  EXPECT_EQ(engine::FindObjectOfType<MoneySystem>()->PlayerMoney(), 100 + c.moneyAdded);
}

// ShowPoints decides only about the row: 1500 hidden points are still paid in full and written as
// "$1,5K", with a comma. A loss hides the row even with ShowPoints set and pays nothing, though
// its text still reads "$20".
INSTANTIATE_TEST_SUITE_P(
    Flow, FinishCaseTest,
    ::testing::Values(FinishCase{"WinWithPoints",
                                 {.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true},
                                 true,
                                 true,
                                 "$20",
                                 20},
                      FinishCase{"WinPointsHidden",
                                 {.IsWin = true, .AmountOfPoints = 1500, .ShowPoints = false},
                                 true,
                                 false,
                                 "$1,5K",
                                 1500},
                      FinishCase{"Lose",
                                 {.IsWin = false, .AmountOfPoints = 20, .ShowPoints = true},
                                 false,
                                 false,
                                 "$20",
                                 0}),
    [](const auto& test) { return std::string(test.param.name); });

// The first signal decides the outcome. The later ones come half a second into its wait, one with
// the opposite result and one identical, so neither a different nor a repeated finish may get
// through.
TEST_F(FinishTest, SecondFinishSignalIsIgnoredWithAWarning) {
  Prefs::SetInt(MoneySystem::PlayerMoneyPrefsId, 0);
  LoadLevel();
  Bus().Fire(FinishSignal{.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true});
  w.rt.StepFrames(30);
  Bus().Fire(FinishSignal{.IsWin = false, .AmountOfPoints = 5, .ShowPoints = false});
  Bus().Fire(FinishSignal{.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true});
  EXPECT_EQ(w.log.Count("Ignore second time call"), 2u);
  // Counts all warnings of the run, so the two expected ones must also be the only ones.
  EXPECT_EQ(w.log.Lines(engine::LogLevel::Warning).size(), 2u);
  // Five seconds are far more than the two a later signal would need, so a wait wrongly started by
  // one would have ended by now and shown the fail view or raised the balance to 40.
  w.rt.StepFrames(300);
  EXPECT_TRUE(success.root->activeSelf());
  EXPECT_FALSE(fail.root->activeSelf());
  EXPECT_EQ(Prefs::GetInt(MoneySystem::PlayerMoneyPrefsId, 0), 20) << "paid once";
}

TEST_F(FinishTest, WaitStandsStillAtTimeScaleZero) {
  LoadLevel();
  engine::Time::SetTimeScale(0);
  Bus().Fire(FinishSignal{.IsWin = false});
  // These 600 frames would be ten seconds at normal speed, five times the delay. The 125 frames
  // after the scale is restored are just over two seconds, enough for the whole wait to run from
  // its start.
  w.rt.StepFrames(600);
  EXPECT_FALSE(fail.root->activeSelf());
  engine::Time::SetTimeScale(1);
  w.rt.StepFrames(125);
  EXPECT_TRUE(fail.root->activeSelf());
}

// [SECTION] labels and the money panel

struct LevelLabelCase {
  const char* name;
  bool usePrefix;
  int finished;  // stored TotalFinishedScenes, -1: none
  const char* label;
};

class LevelLabelTest : public ScreensTest, public ::testing::WithParamInterface<LevelLabelCase> {};

TEST_P(LevelLabelTest, LabelIsSetOnceOnWiring) {
  const LevelLabelCase c = GetParam();
  // With -1 the key is left out altogether, and the expected "LEVEL 1" shows that a missing count
  // reads as 1.
  if (c.finished >= 0) Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, c.finished);
  engine::Text* text = nullptr;
  // Captures locals of this test by reference but is stored in the fixture, so the level may be
  // loaded only while the test body runs.
  content = [&](engine::Scene& scene) {
    GameObject* g = Make(scene, "Level", true);
    text = g->AddComponent<engine::Text>();  // found by the label on its own object
    g->AddComponent<LevelText>()->_usePrefix = c.usePrefix;
  };
  LoadLevel();
  EXPECT_EQ(text->text, c.label);
  // The new count differs from every label in the table, so a label that reads the value again in
  // a later frame would fail the check below.
  Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, 99);
  w.rt.StepFrames(3);
  EXPECT_EQ(text->text, c.label) << "not updated later";
}

INSTANTIATE_TEST_SUITE_P(Flow, LevelLabelTest,
                         ::testing::Values(LevelLabelCase{"Prefixed", true, 12, "LEVEL 12"},
                                           LevelLabelCase{"NumberOnly", false, 12, "12"},
                                           LevelLabelCase{"FirstLevel", true, -1, "LEVEL 1"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The balance is written out in full, without the currency sign or the shortening of the finish
// view. The panel starts active, is hidden by the wiring, shown by the start signal and hidden
// again by the finish signal.
TEST_F(ScreensTest, MoneyTextIsThePlainBalanceAndThePanelFollowsTheLevel) {
  Prefs::SetInt(MoneySystem::PlayerMoneyPrefsId, 123456);
  engine::Text* text = nullptr;
  GameObject* panel = nullptr;
  content = [&](engine::Scene& scene) {
    GameObject* g = Make(scene, "Money", true);
    text = g->AddComponent<engine::Text>();
    g->AddComponent<MoneyText>();
    panel = Make(scene, "MoneyPanel", true);
    // MoneyView sits on an object of its own, apart from the panel it switches, so hiding the
    // panel does not deactivate the component that has to show it again.
    Make(scene, "MoneyView", true)->AddComponent<MoneyView>()->_root = panel;
  };
  LoadLevel();
  EXPECT_EQ(text->text, "123456");
  EXPECT_FALSE(panel->activeSelf());
  Bus().Fire(StartMenu::OnStartLevel{});
  EXPECT_TRUE(panel->activeSelf());
  // No frame is stepped before the check: the panel goes at the signal itself, not with the finish
  // view two seconds later.
  Bus().Fire(FinishSignal{.IsWin = true});
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ScreensTest, ProgressBarFillsItsShareOfTheWidthItWokeWith) {
  engine::RectTransform* rect = nullptr;
  engine::Text *current = nullptr, *next = nullptr;
  GameObject* panel = nullptr;
  UiProgressView* view = nullptr;
  content = [&](engine::Scene& scene) {
    rect = Make(scene, "Bar", true)->AddComponent<engine::RectTransform>();
    // With both anchors at one point the rect's size is its sizeDelta, so the bar wakes 400 wide
    // and 30 high.
    rect->anchorMin = rect->anchorMax = rect->pivot = engine::Vec2{0, 0};
    rect->sizeDelta = {400, 30};
    auto* bar = Make(scene, "Progress", true)->AddComponent<UiProgressViewBar>();
    bar->_bar = rect;
    bar->_currentLevelText = current = Make(scene, "Current", true)->AddComponent<engine::Text>();
    bar->_nextLevelText = next = Make(scene, "Next", true)->AddComponent<engine::Text>();
    panel = Make(scene, "Panel", false);
    view = Make(scene, "ProgressView", true)->AddComponent<UiProgressView>();
    view->_panel = panel;
    view->_viewBar = bar;
  };
  LoadLevel();
  // The handler is called directly, so this covers what it does with the values and not its
  // subscription to the bus.
  view->SignalOnEvent(
      {.IsActiveView = true, .ProgressProc = 0.25f, .CurrentLevel = 3, .NextLevel = 4});
  EXPECT_TRUE(panel->activeSelf());
  // A quarter of the 400 the bar woke with; the height stays as it was.
  EXPECT_FLOAT_EQ(rect->rect().width, 100.0f);
  EXPECT_FLOAT_EQ(rect->rect().height, 30.0f);
  EXPECT_EQ(current->text, "3");
  EXPECT_EQ(next->text, "4");
  // Still a share of the first width, not of the last one.
  view->SignalOnEvent(
      {.IsActiveView = false, .ProgressProc = 0.5f, .CurrentLevel = 3, .NextLevel = 4});
  EXPECT_FALSE(panel->activeSelf());
  // Half of 400. Half of the current 100 would give 50, so the bar must keep its first width. It
  // is resized even though the same signal hides the panel.
  EXPECT_FLOAT_EQ(rect->rect().width, 200.0f);
}

// [SECTION] the start tap

struct StartCounter {
  int starts = 0;
  void OnStart(StartMenu::OnStartLevel) { ++starts; }
};

class StartTapTest : public ScreensTest, public ::testing::WithParamInterface<bool> {
 protected:
  StartTapTest() {
    content = [this](engine::Scene& scene) {
      menu = Make(scene, "Start", true)->AddComponent<StartMenu>();
      menu->_view = view = Make(scene, "StartView", false);
      menu->IsTap = GetParam();
    };
  }
  // One frame with the pointer down and one with it up, since a release can be seen only after a
  // press. The menu reacts, if at all, in the second frame.
  void Tap() {
    engine::Input::SetPointer({100, 100}, true);
    w.rt.Step();
    engine::Input::SetPointer({100, 100}, false);
    w.rt.Step();
  }
  StartMenu* menu = nullptr;
  GameObject* view = nullptr;
};

TEST_P(StartTapTest, ReleaseAnywhereStartsTheLevelOnceWhenTapping) {
  const bool isTap = GetParam();
  // Loads without LoadLevel, which would step a frame: the counter has to be subscribed before the
  // menu runs, and the view is checked after the very first frame.
  ASSERT_TRUE(w.Load(2));
  StartCounter counter;
  Bus().Sub(&counter, &StartCounter::OnStart);
  w.rt.Step();
  EXPECT_FALSE(view->activeSelf()) << "shown a frame after it starts";
  w.rt.Step();
  EXPECT_TRUE(view->activeSelf());

  Tap();
  // With IsTap the release alone starts the level and switches off both the view and the menu's
  // object. Without it the same tap must leave everything as it was.
  EXPECT_EQ(counter.starts, isTap ? 1 : 0);
  EXPECT_EQ(view->activeSelf(), !isTap);
  EXPECT_EQ(menu->gameObject()->activeSelf(), !isTap);
  // In the tap case the level has already started, so neither call may count again. In the button
  // case this tap is ignored too and OnClick gives the one start, so both end at 1.
  Tap();
  menu->OnClick();  // the button as well, after or instead of the tap
  EXPECT_EQ(counter.starts, 1);
  EXPECT_FALSE(view->activeSelf());
  EXPECT_FALSE(menu->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Flow, StartTapTest, ::testing::Bool(), [](const auto& test) {
  return std::string(test.param ? "Tap" : "ButtonOnly");
});

// [SECTION] the tap-here hint

class HintTest : public ScreensTest {
 protected:
  // The hand is a child of the view, and the view a child of the object with the component.
  // Stopping the hint hides the view but leaves the component's object active for the next signal.
  HintTest() {
    content = [this](engine::Scene& scene) {
      GameObject* g = Make(scene, "Hint", true);
      hint = g->AddComponent<ClickTutoralUi>();
      hint->_view = view =
          Make(scene, "HintView", true, g->transform())->AddComponent<engine::RectTransform>();
      hint->_animator1 = animator =
          Make(scene, "Hand", true, view->transform())->AddComponent<engine::Animator>();
    };
  }
  void Signal(bool active) { Bus().Fire(ClickTutoralUi::ClickTutorialSignal{active}); }
  bool ViewOn() const { return view->gameObject()->activeSelf(); }
  // Looks at the hand's own flag and its animator, not at its parents, so it can be true while the
  // view around it is hidden. StopDoesNotCancelAPendingStart relies on that.
  bool HandOn() const { return animator->gameObject()->activeSelf() && animator->enabled(); }

  ClickTutoralUi* hint = nullptr;
  engine::RectTransform* view = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(HintTest, StartShowsTheHintAndTheHandHalfASecondLater) {
  LoadLevel();
  EXPECT_FALSE(ViewOn()) << "stopped on wiring";
  EXPECT_FALSE(HandOn());
  Signal(true);
  EXPECT_TRUE(ViewOn());
  // 27 frames are 0.45 s and the five after them make about 0.53 s, so the hand must come on
  // between the two checks.
  w.rt.StepFrames(27);
  EXPECT_FALSE(HandOn());
  w.rt.StepFrames(5);
  EXPECT_TRUE(HandOn());
  Signal(false);
  EXPECT_FALSE(ViewOn());
  // HandOn would already be false with one of the two switched off. These checks make sure that a
  // stop switches off both.
  EXPECT_FALSE(animator->gameObject()->activeSelf());
  EXPECT_FALSE(animator->enabled());
}

TEST_F(HintTest, StopDoesNotCancelAPendingStart) {
  LoadLevel();
  Signal(true);
  w.rt.StepFrames(10);
  Signal(false);
  EXPECT_FALSE(ViewOn());
  EXPECT_FALSE(HandOn());
  // 35 frames after the start, about 0.58 s, its wait has run out. The hand is switched on inside
  // a view that stays hidden, so nothing shows on the screen.
  w.rt.StepFrames(25);
  EXPECT_TRUE(HandOn()) << "the earlier start's wait still ends";
  EXPECT_FALSE(ViewOn());
}

TEST_F(HintTest, SecondStartCancelsTheFirstWait) {
  LoadLevel();
  Signal(true);
  w.rt.StepFrames(20);
  // This signal starts the hint as well as moving it: x and y become the anchored position and z
  // is dropped.
  Bus().Fire(ClickTutoralUi::ClickTutorialAnchorPositionSignal{true, {120, -40, 0}});
  EXPECT_EQ(view->anchoredPosition, (engine::Vec2{120, -40}));
  w.rt.StepFrames(15);  // past the first start's half second
  // 35 frames since the first start but only 15, a quarter of a second, since the second. A first
  // wait still running would have switched the hand on by now.
  EXPECT_FALSE(HandOn());
  // Brings the second start to 35 frames, past its own half second.
  w.rt.StepFrames(20);
  EXPECT_TRUE(HandOn());
  EXPECT_TRUE(ViewOn());
}

}  // namespace
