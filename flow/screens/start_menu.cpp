/*
 * Shows the start view one frame after Start, then waits for a tap or the button. Both end in
 * OnClick, which fires OnStartLevel once and switches the menu off.
 */
#include "flow/screens/start_menu.h"

#include "engine/assets/field_codec.h"
#include "engine/platform/input.h"
#include "framework/di/injection_table_builder.h"

TURF_INJECTION_TABLE(StartMenu) { t.In("_signalBus", &StartMenu::_signalBus); }

TURF_REGISTER_COMPONENT(StartMenu, "StartMenu", Template::Scripts::DI::InjectedMono) {
  t.Field("_view", &StartMenu::_view)
      .Field("IsTap", &StartMenu::IsTap)
      .Field("_squashObject", &StartMenu::_squashObject)
      .Method("OnClick", &StartMenu::OnClick);
}

void StartMenu::Start() { StartCoroutine(ShowAfterFrame()); }

engine::Routine StartMenu::ShowAfterFrame() {
  co_await engine::NextFrame{};
  if (_view) _view->SetActive(true);
}

void StartMenu::Update() {
  // With IsTap set, releasing button 0 counts wherever the pointer is.
  if (IsTap && engine::Input::GetMouseButtonUp(0)) OnClick();
}

void StartMenu::OnClick() {
  // The tap and the button can both land in one frame; the level starts once.
  if (_clicked) return;
  // Set before Fire, so a subscriber that calls OnClick again cannot start the level twice.
  _clicked = true;
  if (_signalBus) _signalBus->Fire(OnStartLevel{});
  if (_view) _view->SetActive(false);
  gameObject()->SetActive(false);
}
