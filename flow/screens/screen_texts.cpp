/*
 * Fills the small labels and panels of the level screen. LevelText and MoneyText read their
 * service once, in OnSyncStart, and do not follow later changes. MoneyView is switched by the
 * start and finish signals, and UiProgressView passes each data record on to its bar.
 */
#include "flow/screens/screen_texts.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/money/money_system.h"
#include "flow/progression/scene_progression.h"
#include "framework/di/injection_table_builder.h"

TURF_INJECTION_TABLE(LevelText) {
  t.In("_sceneProgression", &LevelText::_sceneProgression).Get("_text", &LevelText::_text);
}
TURF_INJECTION_TABLE(MoneyText) { t.In("_money", &MoneyText::_money).Get("_text", &MoneyText::_text); }
TURF_INJECTION_TABLE(MoneyView) {
  t.Sub("OnStart", &MoneyView::OnStart).Sub("OnFinishLevel", &MoneyView::OnFinishLevel);
}

TURF_REGISTER_COMPONENT(LevelText, "LevelText", Template::Scripts::DI::InjectedMono) {
  t.Field("_usePrefix", &LevelText::_usePrefix);
}
TURF_REGISTER_COMPONENT(MoneyText, "MoneyText", Template::Scripts::DI::InjectedMono) {}
TURF_REGISTER_COMPONENT(MoneyView, "MoneyView", Template::Scripts::DI::InjectedMono) {
  t.Field("_root", &MoneyView::_root);
}
TURF_REGISTER_COMPONENT(UiProgressViewBar, "UiProgressViewBar", engine::Behaviour) {
  t.Field("_currentLevelText", &UiProgressViewBar::_currentLevelText)
      .Field("_nextLevelText", &UiProgressViewBar::_nextLevelText)
      .Field("_bar", &UiProgressViewBar::_bar);
}
TURF_REGISTER_COMPONENT(UiProgressView, "UiProgressView", engine::Behaviour) {
  t.Field("_panel", &UiProgressView::_panel).Field("_viewBar", &UiProgressView::_viewBar);
}

void LevelText::OnSyncStart() {
  if (!_text || !_sceneProgression) return;
  // TotalFinishedScenes starts at 1, so a new player sees "LEVEL 1", or "1" without the prefix.
  const std::string n = std::to_string(_sceneProgression->TotalFinishedScenes());
  _text->SetText(_usePrefix ? "LEVEL " + n : n);
}

void MoneyText::OnSyncStart() {
  if (_text && _money) _text->SetText(std::to_string(_money->PlayerMoney()));
}

void MoneyView::OnSyncStart() {
  if (_root) _root->SetActive(false);
}
void MoneyView::OnStart(StartMenu::OnStartLevel) {
  if (_root) _root->SetActive(true);
}
void MoneyView::OnFinishLevel(FinishLevelHandler::FinishSignal) {
  // Hides on the signal itself, without the delay that FinishLevelHandler puts before its view.
  if (_root) _root->SetActive(false);
}

void UiProgressViewBar::Awake() {
  // The full width has to be read before UpdateData first resizes the bar, because every later
  // fill is a share of it.
  if (_bar) _totalBarLength = _bar->rect().width;
}

void UiProgressViewBar::UpdateData(const UiProgressData& data) {
  // Scaling from the stored full width keeps updates independent: for a bar 200 wide, 0.25 gives
  // 50 and then 0.5 gives 100, not 25. The share is not clamped here, so callers keep it within 0
  // to 1.
  if (_bar) _bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                            _totalBarLength * data.ProgressProc);
  if (_currentLevelText) _currentLevelText->SetText(std::to_string(data.CurrentLevel));
  if (_nextLevelText) _nextLevelText->SetText(std::to_string(data.NextLevel));
}

void UiProgressView::SignalOnEvent(const UiProgressData& data) {
  if (_panel) _panel->SetActive(data.IsActiveView);
  // The bar is updated even when the panel is being hidden.
  if (_viewBar) _viewBar->UpdateData(data);
}
