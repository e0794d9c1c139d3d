#pragma once
// The level's game state machine and screen switcher, and the one global game
// state every system reads. One UIManager in every level scene; an ordinary
// behaviour (not wired by the container): it finds its services itself.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "flow/tuning/flow_tuning.h"

enum class GameState { None = 0, Menu = 1, PreGame = 2, Game = 3, LevelComplete = 4, LevelFailed = 5 };

// "None", "Menu", "PreGame", "Game", "LevelComplete", "LevelFailed".
std::string_view GameStateName(GameState state);

class AnalyticsHandler;
class AdsSystem;
class SceneProgression;
class SettingsHandler;

class UIManager : public engine::Behaviour {
 public:
  static constexpr const char* InstanceIDStateKey = "InstanceIDState";
  static constexpr const char* IsSendingAnalyticsKey = "isSendingAnalyticsPrefs";
  static constexpr const char* TimerForAdsKey = "timerForAdsPref";

  // Read by every gameplay system; reset to None by the static reset hook.
  static inline GameState currentState = GameState::None;
  // The campaign map asks it which state was last won.
  static inline std::function<std::string()> GetNewInstanceMapStateId;

  // [SECTION] buttons
  void OnPlayButton();
  void OnMenuStart();
  void RestartLevel();
  void LoadNextLevel();
  void RestartLevelOnQuit();
  void OnLevelComplete() {}

  const std::string& StateInstanceID() const { return stateInstanceID; }
  void SetStateInstanceID(const std::string& id);
  int IsSendingAnalytics() const { return isSendingAnalytics; }
  float TimeForInterAd() const { return timeForInterAd; }
  GameState PreviousState() const { return previousState; }

  engine::Ref<engine::GameObject> mainMenuScreen, hudScreen, levelCompleteScreen, levelLoseScreen,
      _miniMap;
  std::shared_ptr<FlowTuning> tuning;  ///< data/flow.json (screen delays); none: the defaults

  const char* TypeName() const override { return "UIManager"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  void SetIsSendingAnalytics(int value);
  void StartGame();
  engine::Routine LoseSequence();
  engine::Routine LevelCompleteSequence();
  bool InterstitialAvailable() const;
  void ShowInterstitial(const char* placement);

  engine::Ref<AnalyticsHandler> _analyticsHandler;
  engine::Ref<SceneProgression> _sceneProgression;
  engine::Ref<SettingsHandler> _settings;
  engine::Ref<AdsSystem> _adsSystem;

  GameState previousState = GameState::None;
  std::string stateInstanceID = " ";
  int isSendingAnalytics = 0;
  float timeForInterAd = 0;
  bool _leaving = false;
};
