// The player's feedback: pick-up pop-ups and flights, the conquest bar's words
// and the capture banner, effect scaling, and the developer overlay's keys.
#include "game/presentation/feedback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/screen_capture.h"
#include "engine/ui/text.h"
#include "game/economy/conquest.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/money_manager.h"
#include "game/presentation/dev_overlay.h"
#include "game/presentation/popup.h"
#include "tests/engine/platform/temp_dir.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/param_name.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The fixture wires a WalletFeedback to a leader's wallet, a HUD with two counters and icon and
// pop-up templates. A test changes a balance, steps once so that the component notices the
// difference, then reads the latest pop-up or the flights. The runtime and the database are
// members, so they exist before the constructor body creates objects in them. Input and the gem
// count are static and are put back in the destructor.
class Feedback : public testing::Test {
 protected:
  Feedback() {
    engine::Input::Reset();
    auto* cam = engine::GameObject::Create("MainCamera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3(0, 14, -10));
    cam->transform()->LookAt(Vec3(0, 0, 0));
    cam->AddComponent<engine::Camera>();
    leader = engine::GameObject::Create("Leader");
    wallet = leader->AddComponent<MoneyManager>();
    wallet->SetCountOfMoney(100);  // what the level opens with is no gain
    hud = ui_test::MakeCanvas("HUD");
    // The layer covers the whole 1080 by 1920 canvas, so its centre is (540, 960), where the gem
    // test expects its flight to begin.
    layer = ui_test::MakeRect("Flights", hud->transform(), {0, 0, 1080, 1920});
    cash = ui_test::MakeRect("Cash", hud->transform(), {40, 1700, 300, 120});
    gems = ui_test::MakeRect("Gems", hud->transform(), {700, 1700, 300, 120});
    auto* g = engine::GameObject::Create("Feedback");
    fb = g->AddComponent<WalletFeedback>();
    fb->_moneyManager = wallet;
    fb->popup = Load("feedback_popup.json");
    // The colours, counters and icons share one index order: money, metal, gems. Metal has an
    // empty counter and icon, so it shows a pop-up but has nowhere to send a flight.
    fb->colors = {{0.4f, 1, 0.4f, 1}, {0.8f, 0.85f, 0.9f, 1}, {0.9f, 0.6f, 1, 1}};
    fb->flightLayer = layer;
    fb->counters = {engine::Ref<engine::RectTransform>(cash), {},
                    engine::Ref<engine::RectTransform>(gems)};
    const engine::TemplateRef icon = Load("feedback_icon.json");
    fb->icons = {icon, {}, icon};
    // This step lets the component take the opening balance as its baseline. A test's own change
    // is then the first difference it sees.
    rt.Step();
  }
  ~Feedback() override {
    engine::Input::Reset();
    // The gem count is static, so the 10 gems added by one test would otherwise still be there for
    // the next.
    GemsValuteManager::gemsCount = 0;
  }

  engine::TemplateRef Load(const char* file) {
    engine::LoadContext ctx("feedback test", &db);
    engine::TemplateRef ref;
    ref.asset = db.LoadTemplate(file, ctx);
    // A fatal assertion can't be used in a function that returns a value, so a failed load is
    // recorded here and the empty reference is returned.
    EXPECT_TRUE(ref) << "fixture " << file << " did not load";
    return ref;
  }
  std::string PopupText(WalletFeedback::Kind k) {
    Popup* p = fb->LastPopup(k);
    auto* t = p ? p->GetComponentInChildren<engine::Text>() : nullptr;
    return t ? t->text : "(none)";
  }
  // This counts the flights alive now, whereas FlightsStarted adds up those launched so far. The
  // two differ once icons land.
  int Flying() { return static_cast<int>(engine::FindObjectsOfType<CounterFlight>().size()); }

  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/presentation"};
  engine::GameObject* leader = nullptr;
  MoneyManager* wallet = nullptr;
  engine::Canvas* hud = nullptr;
  engine::RectTransform *layer = nullptr, *cash = nullptr, *gems = nullptr;
  WalletFeedback* fb = nullptr;
};

TEST_F(Feedback, PickUpsInOneStrideShareAPopupAndLaterOnesGetTheirOwn) {
  EXPECT_EQ(fb->LastPopup(WalletFeedback::kMoney), nullptr);  // the starting 100 is no gain
  wallet->AddMoney(10);
  rt.Step();
  Popup* first = fb->LastPopup(WalletFeedback::kMoney);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PopupText(WalletFeedback::kMoney), "+10");
  // The pop-up starts 3.2 above the leader, and the tolerance of 0.2 leaves room for what it
  // climbs in its first frame.
  EXPECT_NEAR(first->transform()->position().y, leader->transform()->position().y + 3.2f, 0.2f);
  wallet->AddMoney(10);
  rt.Step();
  // The second gain comes one frame later and is added to the same object, so 10 and 10 read as
  // +20.
  EXPECT_EQ(fb->LastPopup(WalletFeedback::kMoney), first);
  EXPECT_EQ(PopupText(WalletFeedback::kMoney), "+20");
  wallet->AddMoney(-50);  // spending in a zone is no pick-up
  // Half a second passes without a gain, which closes the shared pop-up. The next 5 then start a
  // new one at +5 instead of making +25.
  rt.StepFrames(30);
  EXPECT_EQ(PopupText(WalletFeedback::kMoney), "+20");
  wallet->AddMoney(5);
  rt.Step();
  // The old pointer is compared but not dereferenced, because that pop-up may be gone by now.
  EXPECT_NE(fb->LastPopup(WalletFeedback::kMoney), first);
  EXPECT_EQ(PopupText(WalletFeedback::kMoney), "+5");
  // Metal has its own pop-up in its own colour.
  wallet->AddMetal(2);
  rt.Step();
  EXPECT_EQ(PopupText(WalletFeedback::kMetal), "+2");
  const auto* metalText =
      fb->LastPopup(WalletFeedback::kMetal)->GetComponentInChildren<engine::Text>();
  EXPECT_EQ(metalText->color.r, fb->colors[1].r);
}

TEST_F(Feedback, IconsFlyIntoTheirCounterAndGemsComeFromTheMiddle) {
  wallet->AddMoney(25);  // two icons' worth at 10 each
  rt.Step();
  // Only whole tens launch an icon: 25 gives two, and the remaining 5 gives none.
  EXPECT_EQ(fb->FlightsStarted(), 2);
  EXPECT_EQ(Flying(), 2);
  wallet->AddMoney(1000);  // capped
  rt.Step();
  // At 10 each, 1000 would ask for 100 icons, but a single gain launches at most maxIcons. The 2
  // from before are still in the running total.
  EXPECT_EQ(fb->FlightsStarted(), 2 + fb->maxIcons);
  rt.StepFrames(90);  // past the flight and the stagger
  EXPECT_EQ(Flying(), 0);
  // Gems have no pick-up in the street: their stars set off from the middle.
  GemsValuteManager::gemsCount += 10;
  rt.Step();
  auto flights = engine::FindObjectsOfType<CounterFlight>();
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_NEAR(flights[0]->from.x, 540, 1);
  EXPECT_NEAR(flights[0]->from.y, 960, 1);
  EXPECT_EQ(flights[0]->to, gems->CanvasRect().center());
  EXPECT_EQ(fb->LastPopup(WalletFeedback::kGems), nullptr);  // no pop-up over the leader
}

TEST_F(Feedback, AFlightEndsOnItsCounter) {
  wallet->AddMoney(10);
  rt.Step();
  auto flights = engine::FindObjectsOfType<CounterFlight>();
  ASSERT_EQ(flights.size(), 1u);
  // The Ref turns false when its object is destroyed, which a plain pointer can't show. The loop
  // therefore tests it before asking whether the flight has landed.
  engine::Ref<CounterFlight> f(flights[0]);
  auto* icon = f->GetComponent<engine::RectTransform>();
  Vec2 last{0};
  for (int i = 0; i < 120 && f && !f->Landed(); ++i) {
    // The position is saved before each step because the icon may be gone afterwards. It is thus
    // up to one frame short of the landing, which is why 60 units of distance are allowed.
    last = icon->anchoredPosition;
    rt.Step();
  }
  EXPECT_LT(glm::length(last - cash->CanvasRect().center()), 60.0f);
  rt.Step();
  EXPECT_FALSE(f);  // gone once landed
}

// [SECTION] Popup

struct PopupCase {
  // The three cases vary what happens at the end and which clock is used. With a time scale of 0,
  // the last one can climb and fade only if its age runs on real time.
  const char* name;
  bool destroyAtEnd, realTime;
  float timeScale;
};

class PopupLife : public testing::TestWithParam<PopupCase> {};

TEST_P(PopupLife, ClimbsFadesAndEndsAsAsked) {
  const PopupCase& c = GetParam();
  engine::Runtime rt;
  auto* g = engine::GameObject::Create("Banner");
  g->transform()->SetPosition(Vec3(1, 2, 3));
  auto* text = g->AddComponent<engine::Text>();
  text->color = {1, 1, 1, 0.8f};
  auto* p = g->AddComponent<Popup>();
  p->lifetime = 1;
  p->rise = 2;
  p->fadeAfter = 0.5f;
  p->destroyAtEnd = c.destroyAtEnd;
  p->realTime = c.realTime;
  // The Ref tells whether the object still exists at the end. In the cases that destroy it, the
  // plain pointers must not be touched after that.
  engine::Ref<engine::GameObject> ref(g);
  engine::Time::SetTimeScale(c.timeScale);
  rt.StepFrames(15);  // a quarter of its life: still opaque, part way up
  EXPECT_NEAR(text->color.a, 0.8f, 1e-4f);
  // At a steady pace, a quarter of the rise of 2 from a height of 2 would reach just 2.5. Being
  // above that already means the climb is faster at the start.
  EXPECT_GT(g->transform()->position().y, 2.5f);
  rt.StepFrames(30);  // three quarters: half faded
  // Fading starts at 0.5 of the life, so at 0.75 half of the text's own alpha is left: 0.8 x 0.5 =
  // 0.4. The design alpha is scaled, not replaced by 1.
  EXPECT_NEAR(text->color.a, 0.4f, 0.05f);
  rt.StepFrames(20);
  // The total is now 66 frames, or 1.1 s, which is past the lifetime of 1 s.
  rt.Step();
  // Time scale is static, so it is put back before the checks below, which can leave the test
  // early.
  engine::Time::SetTimeScale(1);
  if (c.destroyAtEnd) {
    EXPECT_FALSE(ref);
    return;
  }
  ASSERT_TRUE(ref);
  EXPECT_FALSE(g->activeSelf());
  p->Restart();  // a kept banner shows again from where it started, opaque
  EXPECT_TRUE(g->activeSelf());
  EXPECT_NEAR(text->color.a, 0.8f, 1e-4f);
  EXPECT_NEAR(g->transform()->position().y, 2, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupLife,
                         testing::Values(PopupCase{"Destroyed", true, false, 1},
                                         PopupCase{"Kept", false, false, 1},
                                         PopupCase{"RealTimeWhilePaused", true, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PopupPause, StandsStillWhileTheGameIsPaused) {
  engine::Runtime rt;
  auto* g = engine::GameObject::Create("Plus");
  auto* p = g->AddComponent<Popup>();
  rt.Step();
  const float before = p->Age();
  engine::Time::SetTimeScale(0);
  // These 200 frames are over three seconds of real time, yet the age must stay exactly the same
  // while the scale is 0.
  rt.StepFrames(200);
  engine::Time::SetTimeScale(1);
  EXPECT_FALSE(p->Finished());
  EXPECT_EQ(p->Age(), before);
}

// [SECTION] conquest bar and banner

// A bank whose controller is held still, so the test sets what the zone saw.
struct Bank {
  ConquerBuildingController* ctl = nullptr;
  engine::Image* bar = nullptr;
  // The holder goes into previousId, the side standing alone into id and the number of sides
  // present into numberOfCommands. Side 0 is the player, and the other sides used here count as
  // rivals.
  void Set(bool conquered, int holder, int alone, int sides, float fill) {
    ctl->isConquered = conquered;
    ctl->previousId = holder;
    ctl->id = alone;
    ctl->numberOfCommands = sides;
    bar->fillAmount = fill;
  }
};

Bank MakeBank(const char* name) {
  auto* g = engine::GameObject::Create(name);
  Bank b;
  b.ctl = g->AddComponent<ConquerBuildingController>();
  // The controller is disabled before any step has run, so its own update can't overwrite the
  // values that a test puts in.
  b.ctl->SetEnabled(false);
  b.bar = engine::GameObject::Create("Fill", g->transform())->AddComponent<engine::Image>();
  b.ctl->fillableImage = b.bar;
  return b;
}

struct LabelCase {
  const char* name;
  bool conquered;
  int holder, alone, sides;
  float fill;
  const char* want;
};

class ConquestLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(ConquestLabel, SaysWhatTheBarMeans) {
  const LabelCase& c = GetParam();
  engine::Runtime rt;
  Bank bank = MakeBank("Bank");
  auto* lg = engine::GameObject::Create("Label", bank.ctl->transform());
  auto* label = lg->AddComponent<ConquestBarLabel>();
  label->label = lg->AddComponent<engine::Text>();
  rt.Step();  // finds its bank among its parents
  // The values are set after the label has found its bank, and the next step turns them into
  // words. Checking before that step would read the old text.
  bank.Set(c.conquered, c.holder, c.alone, c.sides, c.fill);
  rt.Step();
  EXPECT_EQ(label->label->text, c.want);
}

// The words depend on who holds the bank and on who is pushing. A bank of ours with one rival side
// alone in it reads UNDER ATTACK 70%, but with two sides present and a full bar it stays YOURS. A
// bank held by side 4 reads RIVAL without a percentage, although its bar is at half.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConquestLabel,
    testing::Values(LabelCase{"Idle", false, 110, 0, 0, 0, "BANK"},
                    LabelCase{"PlayerTaking", false, 0, 0, 1, 0.42f, "TAKING 42%"},
                    LabelCase{"RivalTaking", false, 1, 1, 1, 0.5f, "RIVAL 50%"},
                    LabelCase{"Ours", true, 0, 0, 0, 1, "YOURS"},
                    LabelCase{"OursUnderAttack", true, 0, 1, 1, 0.7f, "UNDER ATTACK 70%"},
                    LabelCase{"OursContested", true, 0, 1, 2, 1, "YOURS"},
                    LabelCase{"Rivals", true, 1, 1, 0, 1, "RIVAL"},
                    LabelCase{"GuardsHoldIt", true, 4, 4, 0, 0.5f, "RIVAL"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CaptureBannerTest, ShowsCapturedOnceAndLostWhenTheBankGoes) {
  engine::Runtime rt;
  Bank a = MakeBank("Bank1"), b = MakeBank("Bank2");
  auto* hud = ui_test::MakeCanvas("HUD");
  auto* bg = ui_test::MakeRect("Banner", hud->transform(), {0, 1200, 1080, 160})->gameObject();
  auto* text = bg->AddComponent<engine::Text>();
  auto* popup = bg->AddComponent<Popup>();
  // The same banner object shows first the capture and later the loss, so it must be hidden at its
  // end and not destroyed.
  popup->destroyAtEnd = false;
  popup->onScreen = true;
  auto* banner = engine::GameObject::Create("Banners")->AddComponent<CaptureBanner>();
  banner->banner = popup;
  rt.Step();
  EXPECT_FALSE(bg->activeSelf());  // hidden until something happens
  a.Set(true, 0, 0, 1, 1);
  rt.Step();
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_EQ(text->text, banner->capturedText);
  EXPECT_EQ(text->color.r, banner->capturedColor.r);
  rt.StepFrames(10);
  // Captures are counted when the state changes, not on each frame that the bank is held, so ten
  // more frames leave the count at 1.
  EXPECT_EQ(banner->Captured(), 1);  // held on: no second banner
  b.Set(true, 1, 1, 1, 1);           // a rival's capture elsewhere is not ours to tell
  rt.StepFrames(5);
  EXPECT_EQ(banner->Captured(), 1);
  EXPECT_EQ(banner->Lost(), 0);
  // The first bank was the player's and is no longer conquered, so this counts as a loss. The
  // rival's bank above changed neither count.
  a.Set(false, 1, 1, 1, 0);  // drained by the rival
  rt.Step();
  EXPECT_EQ(banner->Lost(), 1);
  EXPECT_EQ(text->text, banner->lostText);
  rt.StepFrames(200);
  EXPECT_FALSE(bg->activeSelf());  // and it goes away again
}

// [SECTION] DistanceScale

TEST(DistanceScaleTest, GrowsWithDistanceBetweenItsLimits) {
  // FactorAt needs no scene, so it is tried on a bare object before any runtime exists. With a
  // reference of 20, a distance of 30 gives 1.5, 5 gives 0.25 and is raised to 1, and 100 gives 5
  // and is cut to 2.
  DistanceScale s;
  s.referenceDistance = 20;
  s.minFactor = 1;
  s.maxFactor = 2;
  EXPECT_FLOAT_EQ(s.FactorAt(5), 1);
  EXPECT_FLOAT_EQ(s.FactorAt(30), 1.5f);
  EXPECT_FLOAT_EQ(s.FactorAt(100), 2);
  // An infinite distance falls back to the factor 1 instead of being cut to the upper limit of 2.
  EXPECT_FLOAT_EQ(s.FactorAt(std::numeric_limits<float>::infinity()), 1);
  engine::Runtime rt;
  auto* cam = engine::GameObject::Create("Cam");
  cam->AddComponent<engine::Camera>();
  auto* fx = engine::GameObject::Create("Blast");
  fx->transform()->SetLocalScale(Vec3(2));
  fx->transform()->SetPosition(Vec3(0, 0, 30));
  auto* ds = fx->AddComponent<DistanceScale>();
  ds->referenceDistance = 20;
  rt.Step();
  rt.Step();
  EXPECT_NEAR(fx->transform()->localScale().x, 3, 1e-4f);  // 2 designed x 1.5
  // At 10 the ratio is 0.5, which is raised to 1. Going from 3 back to 2 also proves that the
  // factor applies to the designed scale, since multiplying the previous result by 1 would leave
  // 3.
  fx->transform()->SetPosition(Vec3(0, 0, 10));
  rt.Step();
  EXPECT_NEAR(fx->transform()->localScale().x, 2, 1e-4f);  // never below the design
}

// [SECTION] DevOverlay

TEST(DevOverlayTest, F3ShowsTheFiguresAndF12SavesNumberedScreenshotsInTheDataDir) {
  // The directory is declared before the runtime, so it outlives the objects that write into it.
  turf_test::TempDir dir("devoverlay");
  ASSERT_TRUE(engine::Prefs::Open(dir.path()));
  engine::Runtime rt;
  auto* panel = engine::GameObject::Create("Panel");
  auto* g = engine::GameObject::Create("Dev");
  auto* dev = g->AddComponent<DevOverlay>();
  dev->panel = panel;
  dev->text = panel->AddComponent<engine::Text>();
  rt.Step();
  EXPECT_FALSE(panel->activeSelf());
  // One frame down and one frame up make a complete press. Without the release, a second call
  // would look like a key still held, and the overlay would have no new press to react to.
  auto press = [&](engine::KeyCode k) {
    engine::Input::SetKey(k, true);
    rt.Step();
    engine::Input::SetKey(k, false);
    rt.Step();
  };
  press(engine::KeyCode::F3);
  EXPECT_TRUE(panel->activeSelf());
  // The two objects are the panel and the one carrying the overlay, so the figure can be checked
  // exactly.
  EXPECT_NE(dev->Figures().find("OBJECTS 2"), std::string::npos) << dev->Figures();
  EXPECT_NE(dev->Figures().find("DRAW CALLS 0"), std::string::npos);  // headless: no 3D pass
  rt.StepFrames(20);  // a refresh later the frame time is the fixed step's
  EXPECT_NE(dev->Figures().find("FRAME 16.7 ms"), std::string::npos) << dev->Figures();
  EXPECT_EQ(dev->text->text, dev->Figures());
  press(engine::KeyCode::F12);  // no window: nothing is written
  EXPECT_TRUE(dev->LastScreenshot().empty());
  int saved = 0;
  // The hook stands in for the real capture: it writes a small file, counts the call and reports
  // success. It refers to the local counter, so it has to be removed before this function ends.
  engine::ScreenCapture::SetHook([&](const std::string& path) {
    std::ofstream(path) << "png";
    ++saved;
    return true;
  });
  press(engine::KeyCode::F12);
  press(engine::KeyCode::F12);
  engine::ScreenCapture::SetHook(nullptr);
  EXPECT_EQ(saved, 2);
  // The number is 002 because the earlier press without a hook saved nothing and used up no
  // number.
  EXPECT_EQ(std::filesystem::path(dev->LastScreenshot()),
            std::filesystem::path(dir.path()) / "screenshot-002.png");
  press(engine::KeyCode::F3);
  EXPECT_FALSE(panel->activeSelf());
  // Prefs was opened on the temporary directory, so it is closed while that directory still
  // exists.
  engine::Prefs::Close();
  engine::Input::Reset();
}

}  // namespace
