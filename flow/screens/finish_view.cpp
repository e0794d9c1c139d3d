/*
 * Starts hidden, then Show fills in the texts and reveals the view, and OnCollect passes the
 * button press to the actions bound to _onPress.
 */
#include "flow/screens/finish_view.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/ui/text.h"
#include "flow/progression/scene_progression.h"
#include "framework/di/injection_table_builder.h"
#include "framework/utils/string_utils.h"

TURF_INJECTION_TABLE(FinishView) { t.In("_sceneProgression", &FinishView::_sceneProgression); }

TURF_REGISTER_COMPONENT(FinishView, "FinishView", Template::Scripts::DI::InjectedMono) {
  t.Field("_view", &FinishView::_view)
      .Field("_earn", &FinishView::_earn)
      .Field("_earnText", &FinishView::_earnText)
      .Field("_levelText", &FinishView::_levelText)
      .Method("OnCollect", &FinishView::OnCollect);
}

void FinishView::OnSyncStart() {
  if (_view) _view->SetActive(false);
}

void FinishView::Show(bool showEarn, int amountEarn) {
  if (_view) _view->SetActive(true);
  if (_earn) _earn->SetActive(showEarn);
  // The amount is written even when the row is hidden.
  if (_earnText) _earnText->SetText(Template::Scripts::Extensions::StringUtils::ToKMB(amountEarn));
  // Reads the counter as it stands, so this names the level just finished only while LoadNextScene
  // has not yet raised it.
  if (_levelText && _sceneProgression)
    _levelText->SetText("Level " + std::to_string(_sceneProgression->TotalFinishedScenes()));
}

void FinishView::OnCollect() { _onPress.Invoke(gameObject() ? gameObject()->name() : ""); }
