#pragma once
// The framework's small labels and panels: the level number, the reward
// balance, the money panel shown during play, and the progress bar.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "flow/screens/finish_level_handler.h"
#include "flow/screens/start_menu.h"
#include "framework/di/injected_mono.h"

class SceneProgression;
class MoneySystem;
namespace engine {
class Text;
class RectTransform;
}  // namespace engine

// "LEVEL {n}" (or just "{n}") with n the level being played, set once on wiring.
class LevelText : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(LevelText, Template::Scripts::DI::InjectedMono);

 public:
  void OnSyncStart() override;
  engine::Ref<SceneProgression> _sceneProgression;  // In
  bool _usePrefix = true;
  engine::Ref<engine::Text> _text;  // Get
  const char* TypeName() const override { return "LevelText"; }
};

// The reward balance as a plain number, set once on wiring.
class MoneyText : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(MoneyText, Template::Scripts::DI::InjectedMono);

 public:
  void OnSyncStart() override;
  engine::Ref<MoneySystem> _money;  // In
  engine::Ref<engine::Text> _text;  // Get
  const char* TypeName() const override { return "MoneyText"; }
};

// The money panel: hidden until the level starts, hidden again at its end.
class MoneyView : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(MoneyView, Template::Scripts::DI::InjectedMono);

 public:
  void OnSyncStart() override;
  void OnStart(StartMenu::OnStartLevel signal);
  void OnFinishLevel(FinishLevelHandler::FinishSignal signal);
  engine::Ref<engine::GameObject> _root;
  const char* TypeName() const override { return "MoneyView"; }
};

struct UiProgressData {
  bool IsActiveView = false;
  float ProgressProc = 0;  ///< [0..1] share of the bar to fill
  int CurrentLevel = 0;
  int NextLevel = 0;
};

class UiProgressViewBar : public engine::Behaviour {
 public:
  void UpdateData(const UiProgressData& data);
  engine::Ref<engine::Text> _currentLevelText, _nextLevelText;
  engine::Ref<engine::RectTransform> _bar;
  float TotalBarLength() const { return _totalBarLength; }
  const char* TypeName() const override { return "UiProgressViewBar"; }

 protected:
  void Awake() override;

 private:
  float _totalBarLength = 0;  ///< [canvas units] the bar's full width
};

class UiProgressView : public engine::Behaviour {
 public:
  void SignalOnEvent(const UiProgressData& data);
  engine::Ref<engine::GameObject> _panel;
  engine::Ref<UiProgressViewBar> _viewBar;
  const char* TypeName() const override { return "UiProgressView"; }
};
