/*
 * Turns the first finish signal of a level into a delayed win or lose view, and the views' buttons
 * into scene loads. OnFinishLevel sets _wasCalled and hands the rest to the wait system; the win
 * callback pays the reward and then shows its view. OnPressNext and OnPressReplay leave the choice
 * of scene to SceneProgression.
 */
#include "flow/screens/finish_level_handler.h"

#include "engine/assets/field_codec.h"
#include "engine/platform/log.h"
#include "flow/money/money_system.h"
#include "flow/progression/scene_progression.h"
#include "flow/screens/finish_view.h"
#include "framework/di/injection_table_builder.h"
#include "framework/wait/wait_system.h"
#include "services/analytics/analytics_handler.h"

using Template::Scripts::Wait::WaitCallback;

TURF_INJECTION_TABLE(FinishLevelHandler) {
  t.In("_signalBus", &FinishLevelHandler::_signalBus)
      .In("_sceneProgression", &FinishLevelHandler::_sceneProgression)
      .In("_analytics", &FinishLevelHandler::_analytics)
      .In("_progression", &FinishLevelHandler::_progression)
      .In("_money", &FinishLevelHandler::_money)
      .In("_wait", &FinishLevelHandler::_wait)
      .Sub("OnFinishLevel", &FinishLevelHandler::OnFinishLevel);
}

TURF_REGISTER_COMPONENT(FinishLevelHandler, "FinishLevelHandler",
                        Template::Scripts::DI::InjectedMono) {
  t.Field("_success", &FinishLevelHandler::_success)
      .Field("_fail", &FinishLevelHandler::_fail)
      .Field("_delayOnWin", &FinishLevelHandler::_delayOnWin)
      .Field("_delayOnLose", &FinishLevelHandler::_delayOnLose)
      .Method("OnPressReplay", &FinishLevelHandler::OnPressReplay)
      .Method("OnPressNext", &FinishLevelHandler::OnPressNext);
}

void FinishLevelHandler::OnFinishLevel(FinishSignal signal) {
  if (_wasCalled) {
    engine::LogWarning("Ignore second time call");
    return;
  }
  // Set before the wait rather than in the callback: a second signal during the delay would
  // otherwise queue another view and pay the points twice.
  _wasCalled = true;
  if (!_wait) return;
  if (signal.IsWin) {
    // The signal is captured by value because OnFinishLevel has long returned when the callback
    // runs.
    _wait->WaitRoutine(_delayOnWin, WaitCallback::Bind(this, [signal](engine::Ref<FinishLevelHandler> self) {
      if (!self) return;
      // Add refuses 0 or less, so a win without points pays nothing but still shows its view.
      if (self->_money) self->_money->Add(signal.AmountOfPoints);
      if (self->_success) self->_success->Show(signal.ShowPoints, signal.AmountOfPoints);
    }));
  } else {
    _wait->WaitRoutine(_delayOnLose, WaitCallback::Bind(this, [signal](engine::Ref<FinishLevelHandler> self) {
      // A loss keeps the earnings row hidden whatever ShowPoints says.
      if (self && self->_fail) self->_fail->Show(false, signal.AmountOfPoints);
    }));
  }
}

void FinishLevelHandler::OnPressReplay() {
  if (_sceneProgression) _sceneProgression->ReloadScene();
}

void FinishLevelHandler::OnPressNext() {
  // True asks for a random level once all are done.
  if (_sceneProgression) _sceneProgression->LoadNextScene(true);
}
