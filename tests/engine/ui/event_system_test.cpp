/*
 * Checks how pointer input reaches buttons: which graphic is on top at a point, when a press and a
 * release make a click, and what a click then runs. One fixture builds its canvas and images in
 * code and drives a pointer over them, in the same units as the images' rects. The other loads
 * scenes from fixture files, where a button action names a component type and a method registered
 * for it, and compares the outcome or the load errors. Input is static state, so it is reset
 * around the tests that build their own canvas.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui_test_util.h"

// A screen handler whose buttons the scene fixtures bind to.
class PanelSwitch : public engine::Behaviour {
 public:
  // Counts rather than flags, so a method called twice by one click would show.
  int opened = 0;
  int closed = 0;
  void OpenView() { ++opened; }
  void CloseView() { ++closed; }
};

// Scene files name methods by string, and these are the names they can use for PanelSwitch. A name
// not registered, such as the misspelt one in the broken fixture, becomes a load error.
TURF_REGISTER_COMPONENT(PanelSwitch, "PanelSwitch", engine::Behaviour) {
  t.Method("OpenView", &PanelSwitch::OpenView).Method("CloseView", &PanelSwitch::CloseView);
}

namespace {

using engine::Button;
using engine::EventSystem;
using engine::GameObject;
using engine::Graphic;
using engine::Input;
using engine::Rect;
using engine::Vec2;

class UiEvents : public testing::Test {
 protected:
  // Members are built before this body runs, so rt is already there when the objects are created.
  UiEvents() {
    Input::Reset();
    es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = ui_test::MakeCanvas("HUD");
  }
  ~UiEvents() override { Input::Reset(); }

  void Press(float x, float y) { pointer.Press(x, y); }
  void MoveTo(float x, float y) { pointer.MoveTo(x, y); }
  void Release() { pointer.Release(); }
  // Asks the scene directly, with no pointer move and no frame in between, so a change of order or
  // state must count at once.
  Graphic* TopAt(float x, float y) {
    return EventSystem::RaycastTop(*rt.activeScene(), ui_test::Px(x, y));
  }
  // The button sits on the same object as its image, which takes the hits. clicks may be null;
  // otherwise the listener keeps the pointer, so the counter must live as long as clicks can come.
  Button* MakeButton(const std::string& name, Rect r, int* clicks) {
    auto* img = ui_test::MakeImage(name, canvas->transform(), r);
    auto* b = img->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  engine::Runtime rt;
  // Declared after rt, which it is given, so it is built later and destroyed first.
  ui_test::PointerDriver pointer{rt};
  EventSystem* es = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(UiEvents, RaycastPicksTheTopmostTargetAndSkipsNonTargets) {
  auto* back = ui_test::MakeImage("back", canvas->transform(), {0, 0, 500, 500});
  auto* front = ui_test::MakeImage("front", canvas->transform(), {100, 100, 100, 100});
  auto* label = ui_test::MakeRect("label", front->transform(), {0, 0, 100, 100})
                    ->gameObject()
                    ->AddComponent<engine::Text>();
  // The label fills the whole of front, so (150, 150) lies on all three graphics.
  label->raycastTarget = false;  // a caption over its button
  EXPECT_EQ(TopAt(150, 150), front);
  EXPECT_EQ(TopAt(50, 50), back);
  EXPECT_EQ(TopAt(600, 600), nullptr);

  std::vector<Graphic*> all;
  EventSystem::RaycastAll(*rt.activeScene(), ui_test::Px(150, 150), all);
  // Topmost first, without the label, which is no target.
  EXPECT_EQ(all, (std::vector<Graphic*>{front, back}));

  front->raycastTarget = false;
  EXPECT_EQ(TopAt(150, 150), back);
  back->gameObject()->SetActive(false);
  EXPECT_EQ(TopAt(150, 150), nullptr);
  // A transparent image still takes hits (invisible blockers are made that way).
  back->gameObject()->SetActive(true);
  back->color.a = 0;
  EXPECT_EQ(TopAt(150, 150), back);
}

TEST_F(UiEvents, LaterSiblingsAndHigherCanvasesAreOnTop) {
  auto* a = ui_test::MakeImage("a", canvas->transform(), {0, 0, 100, 100});
  auto* b = ui_test::MakeImage("b", canvas->transform(), {0, 0, 100, 100});
  EXPECT_EQ(TopAt(50, 50), b);
  // The place among the siblings decides, not the order of creation: a was made first and still
  // wins once it is last.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(TopAt(50, 50), a);

  auto* popup = ui_test::MakeCanvas("Popup", 10);
  auto* p = ui_test::MakeImage("p", popup->transform(), {0, 0, 100, 100});
  EXPECT_EQ(TopAt(50, 50), p);
  // The popup was made after the HUD, so losing here shows that sortingOrder outranks creation
  // order.
  popup->sortingOrder = -1;
  EXPECT_EQ(TopAt(50, 50), a);

  // World canvases never take pointer hits.
  popup->sortingOrder = 10;
  // The order is back at 10, where the popup won before, so only the render mode can explain the
  // miss.
  popup->renderMode = engine::CanvasRenderMode::WorldSpace;
  EXPECT_EQ(TopAt(50, 50), a);
}

TEST_F(UiEvents, IsPointerOverGameObjectFollowsThePointer) {
  ui_test::MakeImage("panel", canvas->transform(), {0, 0, 200, 200});
  MoveTo(100, 100);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  MoveTo(900, 900);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(UiEvents, ButtonClicksOnDownAndUpInside) {
  int clicks = 0;
  auto* button = MakeButton("play", {100, 100, 200, 100}, &clicks);
  auto* caption = ui_test::MakeRect("caption", button->transform(), {0, 0, 200, 100})
                      ->gameObject()
                      ->AddComponent<engine::Text>();
  (void)caption;  // hits on the caption reach its button
  Press(150, 150);
  // Pressing changes the pressed state and the selection at once, but the click itself waits for
  // the release.
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(es->currentSelectedGameObject(), button->gameObject());
  Release();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
}

TEST_F(UiEvents, ButtonIgnoresReleasesOutsideAndPressesThatStartedElsewhere) {
  int clicks = 0;
  MakeButton("play", {100, 100, 200, 100}, &clicks);
  // A click needs both ends on the button. This gesture starts inside and ends outside; the next
  // one does the reverse.
  Press(150, 150);
  MoveTo(600, 600);
  Release();
  EXPECT_EQ(clicks, 0);
  Press(600, 600);
  MoveTo(150, 150);
  Release();
  EXPECT_EQ(clicks, 0);
  // Out and back in again before letting go still counts.
  Press(150, 150);
  MoveTo(600, 600);
  MoveTo(160, 160);
  Release();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TapBetweenTwoFramesStillClicks) {
  int clicks = 0;
  MakeButton("play", {100, 100, 200, 100}, &clicks);
  // Down and up both arrive before the one Step. Looking only at the pointer's latest state in
  // that frame would find it up and miss the tap.
  Input::SetPointer(ui_test::Px(150, 150), true);
  Input::SetPointer(ui_test::Px(150, 150), false);
  rt.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, DisabledOrNotInteractableButtonsDoNotClickButStillBlock) {
  int front = 0, back = 0;
  MakeButton("back", {0, 0, 500, 500}, &back);
  Button* b = MakeButton("front", {100, 100, 100, 100}, &front);
  // Two ways of being off, tried in turn: not interactable, then interactable again but with the
  // component disabled. The back button covers the same point, and its count stays 0 because the
  // front image still takes the hit.
  b->SetInteractable(false);
  Press(150, 150);
  Release();
  b->SetInteractable(true);
  b->SetEnabled(false);
  Press(150, 150);
  Release();
  EXPECT_EQ(front, 0);
  EXPECT_EQ(back, 0);
  // The press made while the component was disabled must not leave a pressed tint behind.
  EXPECT_EQ(b->GetComponent<engine::Image>()->tint, b->normalColor);
}

TEST_F(UiEvents, TintFollowsTheButtonsState) {
  Button* b = MakeButton("play", {100, 100, 200, 100}, nullptr);
  auto* img = b->GetComponent<engine::Image>();
  Press(150, 150);
  EXPECT_EQ(img->tint, b->pressedColor);
  // The pointer is still held here: leaving the button is enough to drop the pressed tint.
  MoveTo(600, 600);
  EXPECT_EQ(img->tint, b->normalColor);
  Release();
  b->SetInteractable(false);
  EXPECT_EQ(img->tint, b->disabledColor);
  // The tint's alpha has to reach the colour that is drawn, not just the tint field.
  EXPECT_EQ(img->DrawColor().a, 0.5f);
}

TEST_F(UiEvents, PressingElsewhereClearsTheSelection) {
  Button* b = MakeButton("shop", {100, 100, 200, 100}, nullptr);
  Press(150, 150);
  Release();
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());
  // Nothing lies at (700, 700). The press alone clears the selection, before the release.
  Press(700, 700);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  Release();
}

TEST_F(UiEvents, ListenerThatDestroysItsButtonIsSafe) {
  int later = 0;
  Button* b = MakeButton("once", {100, 100, 200, 100}, nullptr);
  // The first listener destroys the object that owns the list being run; the second must still get
  // this click.
  b->onClick.AddListener([b] { engine::Destroy(b->gameObject()); });
  b->onClick.AddListener([&later] { ++later; });
  Press(150, 150);
  Release();
  rt.Step();
  EXPECT_EQ(later, 1);
  EXPECT_EQ(TopAt(150, 150), nullptr);
}

TEST_F(UiEvents, CodeListenersCanBeRemoved) {
  int a = 0, b = 0;
  Button* button = MakeButton("x", {0, 0, 10, 10}, nullptr);
  // Lambdas cannot be compared with each other, so removal goes by the id returned here.
  const int ida = button->onClick.AddListener([&] { ++a; });
  button->onClick.AddListener([&] { ++b; });
  button->onClick.RemoveListener(ida);
  // Press on the button itself runs the listeners without pointer or frame.
  button->Press();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  button->onClick.RemoveAllListeners();
  button->Press();
  EXPECT_EQ(b, 1);
}

// [SECTION] bound in scene files

class UiSceneBinding : public testing::Test {
 protected:
  // EndBuild runs whatever BuildScene returned, so a failed load does not leave the scene in the
  // middle of a build. Errors gathered in ctx fail the load as well, and the caller keeps ctx to
  // read them.
  bool Load(const std::string& file, engine::LoadContext& ctx) {
    engine::Scene& scene = *rt.NewScene(file);
    scene.BeginBuild();
    const bool ok = db.BuildScene(scene, "scenes/" + file, ctx);
    scene.EndBuild();
    return ok && ctx.ok();
  }
  engine::Runtime rt;
  engine::AssetDatabase db{TURF_FIXTURES_DIR "/ui"};
};

TEST_F(UiSceneBinding, SceneActionsCallRegisteredMethodsThenListeners) {
  engine::LoadContext ctx("scenes/settings_buttons.json", &db);
  ASSERT_TRUE(Load("settings_buttons.json", ctx)) << testing::PrintToString(ctx.errors());
  auto* handler = engine::FindObjectOfType<PanelSwitch>();
  auto* open = GameObject::Find("OpenButton")->GetComponent<Button>();
  ASSERT_TRUE(handler && open);
  std::vector<std::string> order;
  // The entry records the counter as the listener finds it: "listener:1" proves that the file's
  // action ran first, while the other order would give "listener:0".
  open->onClick.AddListener(
      [&] { order.push_back("listener:" + std::to_string(handler->opened)); });
  EventSystem* es = engine::FindObjectOfType<EventSystem>();
  ASSERT_TRUE(es);
  // The open button is at (100, 100) to (300, 200) in canvas units.
  Input::Reset();
  // Fed straight to the event system, so the click needs no frame.
  es->ProcessPointer(ui_test::Px(150, 150), true);
  es->ProcessPointer(ui_test::Px(150, 150), false);
  EXPECT_EQ(handler->opened, 1);
  EXPECT_EQ(handler->closed, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"listener:1"}));
  // Instantiated copies call the same handler (it is outside the copied tree).
  GameObject* copy = engine::Instantiate(open->gameObject(), open->transform()->parent());
  // A binding lost in the copy would leave the counter at 1.
  copy->GetComponent<Button>()->Press();
  EXPECT_EQ(handler->opened, 2);
}

TEST_F(UiSceneBinding, BrokenBindingsNameTheFileObjectAndField) {
  engine::LoadContext ctx("scenes/broken_buttons.json", &db);
  EXPECT_FALSE(Load("broken_buttons.json", ctx));
  // One load has to report all four, so a bad binding must not stop the others from being checked.
  const std::vector<std::string> want = {
      "scenes/broken_buttons.json: object \"Canvas/NoMethod\": component Button: field "
      "\"onClick[0]\": "
      "PanelSwitch has no button method \"OpenVeiw\"",
      "scenes/broken_buttons.json: object \"Canvas/NoType\": component Button: field "
      "\"onClick[0]\": "
      "unknown component type \"PanelSwich\"",
      "scenes/broken_buttons.json: object \"Canvas/Stray\": component Button: field "
      "\"onClick[0]\": "
      "unknown key \"metod\" in a button action",
      "scenes/broken_buttons.json: object \"Canvas/WrongTarget\": component Button: field "
      "\"onClick[0]\": object \"Canvas\" has no PanelSwitch component",
  };
  // Each line is looked up by itself, so neither the order of the errors nor extra ones matter.
  for (const auto& line : want)
    EXPECT_NE(std::find(ctx.errors().begin(), ctx.errors().end(), line), ctx.errors().end())
        << "missing: " << line << "\ngot: " << testing::PrintToString(ctx.errors());
}

TEST_F(UiSceneBinding, ActionWhoseTargetDiedWarnsAndTheRestStillRun) {
  engine::LoadContext ctx("scenes/settings_buttons.json", &db);
  ASSERT_TRUE(Load("settings_buttons.json", ctx));
  auto* open = GameObject::Find("OpenButton")->GetComponent<Button>();
  int listener = 0;
  open->onClick.AddListener([&] { ++listener; });
  // The button stays and keeps its action while the handler goes; the step carries the destruction
  // out before the press.
  engine::Destroy(engine::FindObjectOfType<PanelSwitch>()->gameObject());
  rt.Step();
  // Opened just before the press, to keep the log lines of loading out of it.
  engine::LogCapture log;
  open->Press();
  EXPECT_EQ(listener, 1);
  EXPECT_TRUE(log.Contains("UI: button \"OpenButton\": PanelSwitch.OpenView has no live target"))
      << testing::PrintToString(log.Lines(engine::LogLevel::Warning));
}

}  // namespace
