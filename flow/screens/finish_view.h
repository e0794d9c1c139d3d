#pragma once
// FinishView: one of the framework's finish views (win or lose): the view,
// an optional earnings row and texts, and the actions its button runs.
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/di/injected_mono.h"

class SceneProgression;
namespace engine {
class Text;
}

class FinishView : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(FinishView, Template::Scripts::DI::InjectedMono);

 public:
  void OnSyncStart() override;
  void Show(bool showEarn, int amountEarn);
  void OnCollect();

  engine::Ref<SceneProgression> _sceneProgression;  // In
  engine::Ref<engine::GameObject> _view, _earn;
  engine::Ref<engine::Text> _earnText, _levelText;
  // Bound by whoever sets the view up to the finish handler's next or replay.
  engine::ButtonClickedEvent _onPress;

  const char* TypeName() const override { return "FinishView"; }
};
