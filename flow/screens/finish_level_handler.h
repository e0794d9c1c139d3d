#pragma once
// FinishLevelHandler: the framework's end of a level. The first FinishSignal
// of the scene brings up the win view (after paying the reward points) or the
// lose view, each after its delay in game time; later ones are ignored.
#include "engine/core/object.h"
#include "framework/di/injected_mono.h"
#include "framework/signal/signal_bus.h"

class SceneProgression;
class AnalyticsHandler;
class MoneySystem;
class FinishView;
namespace Template::Scripts::Wait {
class WaitSystem;
}

class FinishLevelHandler : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(FinishLevelHandler, Template::Scripts::DI::InjectedMono);

 public:
  struct FinishSignal {
    bool IsWin = false;
    int AmountOfPoints = 0;
    bool ShowPoints = false;
  };

  void OnFinishLevel(FinishSignal signal);
  void OnPressReplay();
  void OnPressNext();

  engine::Ref<Template::Scripts::Signal::SignalBus> _signalBus;  // In
  engine::Ref<SceneProgression> _sceneProgression;                // In
  engine::Ref<AnalyticsHandler> _analytics;                       // In
  engine::Ref<SceneProgression> _progression;                     // In (the same service)
  engine::Ref<MoneySystem> _money;                                // In
  engine::Ref<Template::Scripts::Wait::WaitSystem> _wait;         // In
  engine::Ref<FinishView> _success, _fail;
  float _delayOnWin = 2;   ///< [s] [>=0] game time before the win view
  float _delayOnLose = 2;  ///< [s] [>=0] game time before the lose view

  bool WasCalled() const { return _wasCalled; }

  const char* TypeName() const override { return "FinishLevelHandler"; }

 private:
  bool _wasCalled = false;
};
