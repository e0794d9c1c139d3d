// The settings panel: the three stored switches (1 is off, anything else on)
// and what each reaches on the platform, opening and closing with the game
// paused between, the tap outside, the privacy link, and the small helpers
// beside the panel.
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "flow/game_state/ui_manager.h"
#include "flow/settings/ambient_fader.h"
#include "flow/settings/settings_handler.h"
#include "framework/di/mono_di.h"
#include "framework/signal/signal_bus.h"
#include "services/sdk/haptics.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/flow/flow_world.h"

using engine::GameObject;
using engine::Prefs;
using flow_test::FlowWorld;

namespace {

// A level's settings panel with every indicator, the backdrop and the skin
// shop's button. Each indicator starts in the wrong state, so only applying
// the switches puts it right.
class SettingsTest : public ::testing::Test {
 public:
  // The panel is built inside the scene hook, so h and the object pointers stay null until a test
  // loads scene 2 or higher. Anything the hook reads, such as url and extra, has to be set before
  // that load.
  SettingsTest() {
    w.extra = [this](engine::Scene& scene, int index) {
      // Scenes 0 and 1 are the boot and the hub, which get no panel here; levels start at 2.
      if (index < 2) return;
      auto make = [&](const char* name, bool on) {
        GameObject* g = GameObject::CreateIn(&scene, name);
        g->SetActiveSelfWithoutCalls(on);
        return g;
      };
      h = make("Settings", true)->AddComponent<SettingsHandler>();
      h->_url = url;
      h->_root = root = make("SettingsRoot", true);
      h->_view = view = make("SettingsView", false);
      h->plashka = plashka = make("Backdrop", false);
      h->_hapticOn = hapticOn = make("HapticOn", false);
      h->_hapticOff = hapticOff = make("HapticOff", true);
      h->soundOn = soundOn = make("SoundOn", false);
      h->soundOff = soundOff = make("SoundOff", true);
      h->musicOn = musicOn = make("MusicOn", false);
      h->musicOff = musicOff = make("MusicOff", true);
      shopButton = make("SkinShopButton", true)->AddComponent<engine::Button>();
      h->buttonSkinShop = shopButton;
      // Runs last, so a test's own hook can already use the panel's objects.
      if (extra) extra(scene);
    };
    // Stands in for the listener a level would normally have. Once a test adds an AmbientFader,
    // the fader receives the notification instead and this list stays empty.
    AmbientFader::ToggleMusicSound += [this](bool off) { musicToggles.push_back(off); };
  }

  // The switches are applied one frame after wiring, so the step leaves the panel with its
  // indicators and platform state settled. Tests that check the moment before that frame call
  // w.Load themselves.
  void LoadLevel() {
    ASSERT_TRUE(w.Load(2));
    w.rt.Step();
  }

  std::function<void(engine::Scene&)> extra;
  // Copied into the handler while the scene is built, so changing it after the load has no effect
  // on the panel.
  std::string url = "https://turf.example/privacy";
  SettingsHandler* h = nullptr;
  GameObject *root = nullptr, *view = nullptr, *plashka = nullptr;
  GameObject *hapticOn = nullptr, *hapticOff = nullptr, *soundOn = nullptr, *soundOff = nullptr,
             *musicOn = nullptr, *musicOff = nullptr;
  engine::Button* shopButton = nullptr;
  std::vector<bool> musicToggles;  // every ToggleMusicSound raised: true when music is off
  // Declared last and so destroyed first: the hook stored in it captures this fixture, and the
  // members that hook uses outlive it.
  FlowWorld w;
};

// [SECTION] the switches

// One switch: its key, indicators, handlers and what it reaches on the platform.
struct Switch {
  const char* name;
  const char* key;
  // Pointers to members rather than to objects, because the table is built once while each test
  // has its own fixture, whose indicators exist only after a load.
  GameObject* SettingsTest::*on;
  GameObject* SettingsTest::*off;
  void (*enable)(SettingsHandler*);
  void (*disable)(SettingsHandler*);
  bool (*isOn)();  // the static property
};

// The row number is the test parameter: PlatformOn branches on it and the suites below list 0, 1
// and 2. Reordering rows means changing PlatformOn too, and a new row needs its own case there and
// its number in both lists.
const Switch kSwitches[] = {
    {"Haptic", SettingsHandler::HapticKey, &SettingsTest::hapticOn, &SettingsTest::hapticOff,
     [](SettingsHandler* s) { s->OnEnableHaptic(); }, [](SettingsHandler* s) { s->OnDisableHaptic(); },
     &SettingsHandler::IsHaptic},
    {"Sounds", SettingsHandler::AllSoundsKey, &SettingsTest::soundOn, &SettingsTest::soundOff,
     [](SettingsHandler* s) { s->OnEnableSounds(); }, [](SettingsHandler* s) { s->OnDisableSounds(); },
     &SettingsHandler::IsWithSounds},
    {"Music", SettingsHandler::MusicSoundsKey, &SettingsTest::musicOn, &SettingsTest::musicOff,
     [](SettingsHandler* s) { s->OnEnableMusic(); }, [](SettingsHandler* s) { s->OnDisableMusic(); },
     &SettingsHandler::IsWithMusic},
};

// The parameter is a pair: the row in kSwitches, then the value stored before the load, with -1
// for no key.
class SwitchTest : public SettingsTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  const Switch& S() const { return kSwitches[std::get<0>(GetParam())]; }
  // What the platform holds for the switch under test.
  bool PlatformOn() const {
    switch (std::get<0>(GetParam())) {
      case 0:
        return sdk::Haptics::IsEnabled();
      // The sounds switch works through the listener's volume, where exactly 1 counts as on.
      case 1:
        return engine::AudioListener::volume() == 1.0f;
      default:
        // Music has no platform state to read here, so the last notification stands for it. Its
        // argument means off, hence the negation, and with none raised yet the result is false.
        return !musicToggles.empty() && !musicToggles.back();
    }
  }
  // Checks that a switch agrees in all its places: exactly one of the two indicators is shown, and
  // both the platform and the static property report the same state.
  void ExpectApplied(bool on) {
    EXPECT_EQ((this->*S().on)->activeSelf(), on) << S().name;
    EXPECT_EQ((this->*S().off)->activeSelf(), !on) << S().name;
    EXPECT_EQ(PlatformOn(), on) << S().name;
    EXPECT_EQ(S().isOn(), on) << S().name;
  }
};

TEST_P(SwitchTest, StoredValueIsAppliedOneFrameAfterWiring) {
  const int stored = std::get<1>(GetParam());  // -1: no key
  // Only 1 means off, so a missing key, 0 and 2 all expect the switch on.
  const bool on = stored != 1;
  if (stored >= 0) Prefs::SetInt(S().key, stored);
  // Start from the opposite platform state, so a switch that is not applied shows.
  sdk::Haptics::SetEnabled(!on);
  // With 1 stored, on is false and the volume starts at 1, so the sounds check passes only if the
  // switch really moves it. Music needs no such start, as its list begins empty.
  engine::AudioListener::SetVolume(on ? 0.0f : 1.0f);
  ASSERT_TRUE(w.Load(2));
  EXPECT_FALSE((this->*S().on)->activeSelf()) << "not before the frame";
  EXPECT_TRUE(musicToggles.empty());
  w.rt.Step();
  ExpectApplied(on);
  // Holds for the haptic and sounds rows as well, since wiring applies all three switches
  // whichever one is under test.
  EXPECT_EQ(musicToggles.size(), 1u);
  w.rt.StepFrames(5);
  EXPECT_EQ(musicToggles.size(), 1u) << "applied once per wiring";
}

// A suite of its own, so that the handler test runs once per switch rather than once per stored
// value.
class SwitchHandlerTest : public SwitchTest {};

TEST_P(SwitchHandlerTest, HandlersStoreTheInvertedFlagAndApplyIt) {
  LoadLevel();
  // This test stores no value, so the switch loads as on. Disabling first makes both calls a real
  // change.
  S().disable(h);
  // The default of -1 tells a key that was never written from a stored 0 or 1.
  EXPECT_EQ(Prefs::GetInt(S().key, -1), 1);
  ExpectApplied(false);
  S().enable(h);
  EXPECT_EQ(Prefs::GetInt(S().key, -1), 0);
  ExpectApplied(true);
}

INSTANTIATE_TEST_SUITE_P(Flow, SwitchTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(-1, 0, 1, 2)),
                         [](const auto& test) {
                           // Test names may hold only letters, digits and underscores, so -1 is
                           // spelled NoKey. Row 1 with the value 2 becomes SoundsStored2.
                           const int stored = std::get<1>(test.param);
                           return std::string(kSwitches[std::get<0>(test.param)].name) +
                                  (stored < 0 ? std::string("NoKey")
                                              : "Stored" + std::to_string(stored));
                         });
INSTANTIATE_TEST_SUITE_P(Flow, SwitchHandlerTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0)),
                         [](const auto& test) {
                           return std::string(kSwitches[std::get<0>(test.param)].name);
                         });

TEST_F(SettingsTest, HapticsSwitchDecidesWhetherPulsesReachTheDevice) {
  LoadLevel();
  // The count is static, so the test compares against its starting value instead of assuming zero.
  const int before = sdk::Haptics::Count(sdk::HapticPulse::Light);
  HapticHandler::SmallHaptic();
  EXPECT_EQ(sdk::Haptics::Count(sdk::HapticPulse::Light), before + 1);

  h->OnDisableHaptic();
  HapticHandler::SmallHaptic();
  sdk::Haptics::LightImpact();  // anyone else's pulse is dropped by the device switch
  EXPECT_EQ(sdk::Haptics::Count(sdk::HapticPulse::Light), before + 1);

  // Writing the key directly turns the stored flag back on, as 2 is not 1, but leaves the device
  // disabled by OnDisableHaptic. A pulse needs both to be on.
  Prefs::SetInt(SettingsHandler::HapticKey, 2);
  HapticHandler::SmallHaptic();
  EXPECT_EQ(sdk::Haptics::Count(sdk::HapticPulse::Light), before + 1)
      << "the device switch stays off until the switch is applied";
  h->OnEnableHaptic();
  HapticHandler::SmallHaptic();
  EXPECT_EQ(sdk::Haptics::Count(sdk::HapticPulse::Light), before + 2);
}

TEST_F(SettingsTest, MusicOffPausesTheAmbientSourceAFrameAfterWiring) {
  engine::AudioSource* ambient = nullptr;
  extra = [&](engine::Scene& scene) {
    GameObject* g = GameObject::CreateIn(&scene, "Ambient");
    ambient = g->AddComponent<engine::AudioSource>();
    ambient->SetClip(
        std::make_shared<engine::AudioClip>("hum", 1, 8000, std::vector<int16_t>(8000, 0)));
    // Looping keeps the clip from running out, so a silent source can only be the switch's doing.
    ambient->SetLoop(true);
    g->AddComponent<AmbientFader>()->ambient = ambient;
  };
  Prefs::SetInt(SettingsHandler::MusicSoundsKey, 1);
  ASSERT_TRUE(w.Load(2));
  // Still playing although the stored flag is off, because the switch is not applied until the
  // next frame.
  EXPECT_TRUE(ambient->isPlaying());
  w.rt.Step();
  EXPECT_FALSE(ambient->isPlaying());
  EXPECT_TRUE(musicToggles.empty()) << "the fader took the notification over";
  h->OnEnableMusic();
  EXPECT_TRUE(ambient->isPlaying());
  h->OnDisableMusic();
  EXPECT_FALSE(ambient->isPlaying());
}

// [SECTION] the panel

TEST_F(SettingsTest, OpeningPausesTheGameAndASecondTapCloses) {
  LoadLevel();
  h->OpenView();
  EXPECT_TRUE(h->IsOpen());
  EXPECT_TRUE(view->activeSelf());
  EXPECT_TRUE(plashka->activeSelf());
  EXPECT_FALSE(shopButton->IsInteractable());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // The frame's delta is worked out when a frame runs, so the new time scale shows in it only
  // after a step.
  w.rt.Step();
  EXPECT_EQ(engine::Time::deltaTime(), 0.0f);

  h->OpenView();  // the settings button again
  EXPECT_FALSE(h->IsOpen());
  EXPECT_FALSE(view->activeSelf());
  EXPECT_FALSE(plashka->activeSelf());
  EXPECT_TRUE(shopButton->IsInteractable());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  w.rt.Step();
  EXPECT_GT(engine::Time::deltaTime(), 0.0f);
}

TEST_F(SettingsTest, SelectedSkinShopButtonKeepsThePanelShut) {
  LoadLevel();
  auto* es = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // With the shop's button selected, OpenView must do nothing: the panel stays shut and time keeps
  // running. Clearing the selection lets the same call open it.
  es->SetSelectedGameObject(shopButton->gameObject());
  h->OpenView();
  EXPECT_FALSE(h->IsOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  es->SetSelectedGameObject(nullptr);
  h->OpenView();
  EXPECT_TRUE(h->IsOpen());
}

TEST_F(SettingsTest, ReleaseOutsideTheUiClosesThePanel) {
  LoadLevel();
  engine::Canvas* canvas = ui_test::MakeCanvas();
  // The panel's view is a bare object with nothing to hit, so this image serves as the UI under
  // the pointer: 200, 200 falls on it, while 800, 1600 misses it.
  ui_test::MakeImage("Panel", canvas->transform(), {100, 100, 400, 400});
  ui_test::PointerDriver pointer{w.rt};
  h->OpenView();

  pointer.Press(200, 200);
  pointer.Release();  // on the panel
  EXPECT_TRUE(h->IsOpen());
  pointer.Press(800, 1600);
  // Pressing outside is not enough; the panel closes on the release, which must be noticed even
  // though the open panel holds the time scale at 0.
  w.rt.StepFrames(3);  // held outside, not yet released
  EXPECT_TRUE(h->IsOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  pointer.Release();
  EXPECT_FALSE(h->IsOpen());
  EXPECT_FALSE(view->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// One way of finding the link: the handler's own field comes first, and the setting is used when
// that field is empty.
struct LinkCase {
  const char* name;
  const char* field;
  const char* setting;  // privacy_policy_url, null: not set
  const char* opened;   // null: nothing opened
};

class PrivacyLinkTest : public SettingsTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PrivacyLinkTest, LinkGoesThroughTheDeviceCheck) {
  const LinkCase c = GetParam();
  // Both the setting and url must be in place before LoadLevel builds the panel.
  if (c.setting)
    engine::Settings::Current().LoadText(
        std::string(R"({"privacy_policy_url": ")") + c.setting + R"("})", "test_settings.json");
  url = c.field;
  std::vector<std::string> opened;
  engine::Device::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  LoadLevel();
  h->OpenPrivacyPolicy();
  if (c.opened) {
    EXPECT_EQ(opened, std::vector<std::string>{c.opened});
  } else {
    EXPECT_TRUE(opened.empty());
    // Counts the warnings of the whole run, so a refused or missing link must log exactly one and
    // loading the level must log none.
    EXPECT_EQ(w.log.Lines(engine::LogLevel::Warning).size(), 1u);
  }
  // The opener captures a local vector and the settings are shared by the whole process, so both
  // are reset before the test ends. The checks above do not return early, so this runs even when
  // one fails.
  engine::Device::SetUrlOpener(nullptr);
  engine::Settings::Current() = engine::Settings();
}

INSTANTIATE_TEST_SUITE_P(
    Flow, PrivacyLinkTest,
    ::testing::Values(LinkCase{"DesignerLink", "https://turf.example/privacy", nullptr,
                               "https://turf.example/privacy"},
                      LinkCase{"FromSettings", "", "https://turf.example/policy",
                               "https://turf.example/policy"},
                      LinkCase{"NotAWebLink", "javascript:alert(1)", nullptr, nullptr},
                      LinkCase{"NoLinkAnywhere", "", nullptr, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

// [SECTION] the rest of the panel and the helpers beside it

TEST_F(SettingsTest, LevelStartFinishAndCloseHideTheSettingsButton) {
  LoadLevel();
  auto& bus = Template::Scripts::DI::MonoDI::Instance()->Bus();
  bus.Fire(StartMenu::OnStartLevel{});
  EXPECT_FALSE(root->activeSelf());
  // Shown again between the steps, so that each of the three causes has to hide the button by
  // itself.
  root->SetActive(true);
  bus.Fire(FinishLevelHandler::FinishSignal{});
  EXPECT_FALSE(root->activeSelf());
  root->SetActive(true);
  h->Close();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(SettingsTest, TogglerHidesTheButtonWhileTheSkinShopIsOpenAndScalerSetsTime) {
  LoadLevel();
  auto* toggler = GameObject::Create("Toggler")->AddComponent<SettingsToggler>();
  toggler->root = root;
  auto* scaler = GameObject::Create("Scaler")->AddComponent<TimeScaler>();
  scaler->timeScale = 0.25f;
  // The toggler follows the static game state on each frame: PreGame hides the button and None
  // brings it back, hence a step after each change.
  UIManager::currentState = GameState::PreGame;
  w.rt.Step();
  EXPECT_FALSE(root->activeSelf());
  UIManager::currentState = GameState::None;
  w.rt.Step();
  EXPECT_TRUE(root->activeSelf());
  // The callback carries the field over to the engine's time scale. 0.25 is exact in binary, so
  // comparing with equality works.
  scaler->OnValueChangedCallback();
  EXPECT_EQ(engine::Time::timeScale(), 0.25f);
}

}  // namespace
