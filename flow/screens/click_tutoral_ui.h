#pragma once
// ClickTutoralUi: the tap-here hint. A start shows it and, half a second of
// game time later, sets its tap animation going; a stop hides it.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "flow/tuning/flow_tuning.h"
#include "framework/di/injected_mono.h"
#include "framework/signal/signal_bus.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine
namespace Template::Scripts::Wait {
class WaitSystem;
}

class ClickTutoralUi : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(ClickTutoralUi, Template::Scripts::DI::InjectedMono);

 public:
  struct ClickTutorialSignal {
    bool IsActive = false;
  };
  struct ClickTutorialAnchorPositionSignal {
    bool IsActive = false;
    engine::Vec3 Position{0};
  };

  void OnSyncStart() override;
  void OnTutorialSignal(ClickTutorialSignal signal);
  void OnTutorialPos(ClickTutorialAnchorPositionSignal signal);

  engine::Ref<engine::RectTransform> _view;
  engine::Ref<engine::Animator> _animator1;
  engine::Ref<Template::Scripts::Wait::WaitSystem> _waitSystem;  // In
  std::shared_ptr<FlowTuning> tuning;  ///< data/flow.json (the hint's delay); none: the defaults

  const char* TypeName() const override { return "ClickTutoralUi"; }

 private:
  void StartHint();
  void StopHint();
  engine::RoutineHandle _pending;
};
