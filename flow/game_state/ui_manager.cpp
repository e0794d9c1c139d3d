/*
 * Switches a level's screens by watching the static currentState, which buttons and other systems
 * write directly. Update compares it with previousState and runs the matching handler once per
 * change; losing and winning go through coroutines that wait before swapping screens. RestartLevel
 * and LoadNextLevel then leave for the hub and may show an interstitial, with _leaving letting one
 * of them through. The state id and the analytics flag are mirrored in preferences, so they
 * outlast the scene.
 */
#include "flow/game_state/ui_manager.h"

#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/summary.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/level_links.h"
#include "flow/progression/scene_progression.h"
#include "flow/settings/settings_handler.h"
#include "services/ads/ads_system.h"
#include "services/ads/interstitial_cooldown.h"
#include "services/analytics/analytics_handler.h"

using engine::Prefs;

TURF_STATIC_RESET({
  UIManager::currentState = GameState::None;
  UIManager::GetNewInstanceMapStateId = nullptr;
});

TURF_REGISTER_COMPONENT(UIManager, "UIManager", engine::Behaviour) {
  t.Field("mainMenuScreen", &UIManager::mainMenuScreen)
      .Field("hudScreen", &UIManager::hudScreen)
      .Field("levelCompleteScreen", &UIManager::levelCompleteScreen)
      .Field("levelLoseScreen", &UIManager::levelLoseScreen)
      .Field("_miniMap", &UIManager::_miniMap)
      .Field("tuning", &UIManager::tuning)
      .Method("OnPlayButton", &UIManager::OnPlayButton)
      .Method("OnMenuStart", &UIManager::OnMenuStart)
      .Method("RestartLevel", &UIManager::RestartLevel)
      .Method("LoadNextLevel", &UIManager::LoadNextLevel)
      .Method("RestartLevelOnQuit", &UIManager::RestartLevelOnQuit)
      .Method("OnLevelComplete", &UIManager::OnLevelComplete);
}

namespace {

// The constant exists for its initialiser, which registers the writer during static
// initialisation. The lambda reads the state when it is called, so the summary shows the state of
// that moment.
const bool kSummaryWriter = engine::RegisterSummaryWriter(
    100, [](engine::Runtime&, nlohmann::ordered_json& summary) {
      summary["game_state"] = std::string(GameStateName(UIManager::currentState));
    });

void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

std::string_view GameStateName(GameState state) {
  switch (state) {
    case GameState::None: return "None";
    case GameState::Menu: return "Menu";
    case GameState::PreGame: return "PreGame";
    case GameState::Game: return "Game";
    case GameState::LevelComplete: return "LevelComplete";
    case GameState::LevelFailed: return "LevelFailed";
  }
  // Reached when a number outside the enum was cast to GameState.
  return "None";
}

// [SECTION] stored fields

void UIManager::SetStateInstanceID(const std::string& id) {
  stateInstanceID = id;
  Prefs::SetString(InstanceIDStateKey, stateInstanceID);
}

// 1 means a level was interrupted and its finish is still to be reported; OnApplicationPause sets
// it, and Start reports and clears it.
void UIManager::SetIsSendingAnalytics(int value) {
  isSendingAnalytics = value;
  Prefs::SetInt(IsSendingAnalyticsKey, isSendingAnalytics);
}

// [SECTION] lifecycle

void UIManager::Awake() {
  // The provider holds a weak handle: once this scene is gone it answers " ".
  GetNewInstanceMapStateId = [self = engine::Ref<UIManager>(this)]() -> std::string {
    return self ? self->stateInstanceID : std::string(" ");
  };
  _settings.Reset(engine::FindObjectOfType<SettingsHandler>());
  _analyticsHandler.Reset(engine::FindObjectOfType<AnalyticsHandler>());
  _sceneProgression.Reset(engine::FindObjectOfType<SceneProgression>());
  Show(_miniMap, false);
  // With both equal, the first Update sees no change unless something sets a state in between.
  currentState = GameState::None;
  previousState = GameState::None;
  stateInstanceID = Prefs::GetString(InstanceIDStateKey, " ");
  isSendingAnalytics = Prefs::GetInt(IsSendingAnalyticsKey, 0);
  timeForInterAd = Prefs::GetFloat(TimerForAdsKey, 0.0f);
  // A negative or non-finite count would hold the cool-down (and every
  // interstitial after it) for ever: count it again from the start.
  if (!std::isfinite(timeForInterAd) || timeForInterAd < 0) timeForInterAd = 0;
}

void UIManager::Start() {
  _adsSystem.Reset(engine::FindObjectOfType<AdsSystem>());
  if (_adsSystem) engine::Log(_adsSystem->IsShownReward() ? "True" : "False");
  // A level left by closing the app is reported once, from its pause snapshot.
  if (isSendingAnalytics == 1) {
    if (_sceneProgression) _sceneProgression->SendLvlFinishAnalytics("game_closed");
    SetIsSendingAnalytics(0);
  }
}

void UIManager::Update() {
  // Stands ahead of the early return below, so the cool-down is ticked each frame and not just on
  // a state change.
  InterstitialCooldown::Tick(_adsSystem.get(), timeForInterAd, engine::Time::deltaTime());

  if (engine::Input::GetKeyDown(engine::KeyCode::C))
    SetStateInstanceID(LevelLinks::StateInstanceName());

  // Only the state found here counts: if Game becomes LevelComplete and then LevelFailed between
  // two updates, just LevelFailed is handled. previousState is stored before the switch, so a
  // state changed by a handler is picked up in the next Update.
  if (currentState == previousState) return;
  previousState = currentState;
  switch (currentState) {
    case GameState::Menu: OnMenuStart(); break;
    case GameState::Game: StartGame(); break;
    case GameState::LevelFailed: StartCoroutine(LoseSequence()); break;
    // Nothing else brings up the level-complete screen, so the switch does.
    case GameState::LevelComplete: StartCoroutine(LevelCompleteSequence()); break;
    default: break;
  }
}

void UIManager::OnApplicationPause(bool) {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  // Scenes before the first level have no level progress to report. In a level the snapshot is
  // saved first and the flag set after it, since the flag makes the next Start report from that
  // snapshot.
  if (!s || s->buildIndex() < kFirstLevelBuildIndex) return;
  if (_sceneProgression) _sceneProgression->SaveCurrentSceneVars(LevelLinks::CurrentProgress());
  SetIsSendingAnalytics(1);
}

// [SECTION] screens

void UIManager::OnMenuStart() { Show(mainMenuScreen, true); }

// Only writes the state; the next Update sees the change and calls StartGame.
void UIManager::OnPlayButton() { currentState = GameState::Game; }

void UIManager::StartGame() {
  Show(_miniMap, true);
  if (_settings) Show(_settings->_root, false);
  Show(mainMenuScreen, false);
  Show(hudScreen, true);
}

engine::Routine UIManager::LoseSequence() {
  // The HUD stays up during this delay.
  co_await engine::WaitSeconds{FlowTuning::Of(tuning).loseScreenDelay};
  Show(hudScreen, false);
  Show(levelLoseScreen, true);
  Show(_miniMap, false);
}

engine::Routine UIManager::LevelCompleteSequence() {
  co_await engine::WaitSeconds{FlowTuning::Of(tuning).completeScreenDelay};
  Show(hudScreen, false);
  Show(levelCompleteScreen, true);
  Show(_miniMap, false);
}

// [SECTION] leaving the level

bool UIManager::InterstitialAvailable() const {
  // The interstitial's own readiness: a ready rewarded ad says nothing about
  // it, and an offer with nothing to show must neither report "started" nor
  // start the cool-down.
  return _adsSystem && _adsSystem->IsAvailableInter() && !_adsSystem->IsShownReward();
}

void UIManager::ShowInterstitial(const char* placement) {
  if (_analyticsHandler) _analyticsHandler->AdStarted("interstitial", placement, "started");
  SetIsSendingAnalytics(0);
  if (!_adsSystem) return;
  // The callback may run after this scene is gone, so it captures its own handle and a copy of the
  // placement instead of this.
  _adsSystem->ShowInter(
      [analytics = _analyticsHandler, where = std::string(placement)](bool) {
        if (analytics) analytics->AdWatch("interstitial", where, "watched");
      },
      placement);
}

void UIManager::RestartLevel() {
  // A second press while the hub is on its way would count the level twice.
  if (_leaving) return;
  _leaving = true;
  // Asked once, so the analytics event and the decision to show use the same answer.
  const bool available = InterstitialAvailable();
  if (_sceneProgression)
    _sceneProgression->LoadHub(false, "lose", LevelLinks::CurrentProgress());
  if (_analyticsHandler) _analyticsHandler->AdAvailable("interstitial", "level_failed", available);
  if (available) ShowInterstitial("level_failed");
}

void UIManager::LoadNextLevel() {
  // A press before the level is won does nothing and leaves _leaving unset, so the real one still
  // works.
  if (currentState != GameState::LevelComplete || _leaving) return;
  _leaving = true;
  // The time scale is global, so a slowed or stopped clock would carry over into the hub.
  engine::Time::SetTimeScale(1);
  const bool available = InterstitialAvailable();
  if (_sceneProgression) _sceneProgression->LoadHub(true, "win", 100);
  // RestartLevel has no such step, so a loss leaves the stored id as it was.
  SetStateInstanceID(LevelLinks::StateInstanceName());
  if (_analyticsHandler) _analyticsHandler->AdAvailable("interstitial", "level_finish", available);
  if (available) {
    // Set after InterstitialAvailable was asked, since that answers false once this flag is up.
    if (_adsSystem) _adsSystem->SetIsShownReward(true);
    ShowInterstitial("level_finish");
  }
}

void UIManager::RestartLevelOnQuit() { engine::SceneManager::LoadScene(kHubBuildIndex); }
