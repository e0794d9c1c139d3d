/*
 * Shows or hides a hint in answer to two signals, one of which also places it. The view appears at
 * once, while its animation waits on the wait system, so without that service the hint shows but
 * the animation is not started.
 */
#include "flow/screens/click_tutoral_ui.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "framework/di/injection_table_builder.h"
#include "framework/wait/wait_system.h"

using Template::Scripts::Wait::WaitCallback;

TURF_INJECTION_TABLE(ClickTutoralUi) {
  t.In("_waitSystem", &ClickTutoralUi::_waitSystem)
      .Sub("OnTutorialSignal", &ClickTutoralUi::OnTutorialSignal)
      .Sub("OnTutorialPos", &ClickTutoralUi::OnTutorialPos);
}

TURF_REGISTER_COMPONENT(ClickTutoralUi, "ClickTutoralUi", Template::Scripts::DI::InjectedMono) {
  t.Field("_view", &ClickTutoralUi::_view)
      .Field("_animator1", &ClickTutoralUi::_animator1)
      .Field("tuning", &ClickTutoralUi::tuning);
}

// Puts the view and the animation in the hidden state, whatever the scene was saved with.
void ClickTutoralUi::OnSyncStart() { StopHint(); }

void ClickTutoralUi::StartHint() {
  if (_view) _view->gameObject()->SetActive(true);
  if (_waitSystem) {
    // Repeated starts share one wait, and the latest sets the time: with a delay of 0.5 s, starts
    // at 0 and 0.3 s bring the animation on at 0.8 s.
    _waitSystem->StopWait(_pending);
    const float delay = FlowTuning::Of(tuning).tapHintDelay;
    _pending = _waitSystem->WaitRoutine(
        delay, WaitCallback::Bind(this, [](engine::Ref<ClickTutoralUi> self) {
          // The hint or its animator may be gone by the time the wait ends.
          if (!self || !self->_animator1) return;
          self->_animator1->gameObject()->SetActive(true);
          self->_animator1->SetEnabled(true);
        }));
  }
}

// A stop leaves a pending start alone: the animation still comes on when its wait ends.
void ClickTutoralUi::StopHint() {
  if (_view) _view->gameObject()->SetActive(false);
  if (_animator1) {
    _animator1->SetEnabled(false);
    _animator1->gameObject()->SetActive(false);
  }
}

void ClickTutoralUi::OnTutorialSignal(ClickTutorialSignal signal) {
  if (signal.IsActive)
    StartHint();
  else
    StopHint();
}

void ClickTutoralUi::OnTutorialPos(ClickTutorialAnchorPositionSignal signal) {
  // Placed before it is shown, so the hint does not appear at its old position first.
  if (_view) _view->SetAnchoredPosition({signal.Position.x, signal.Position.y});
  OnTutorialSignal(ClickTutorialSignal{signal.IsActive});
}
