/*
 * Keeps three on/off preferences and pushes each to what it controls: haptics to the SDK, all
 * sounds to the listener volume, music to AmbientFader's event. A button handler stores the new
 * value and then calls the matching Apply method, which reads it back, so the icons and the
 * platform follow the stored state. The wiring's last-call routine runs the same three Apply
 * methods. Separately, OpenView and CloseView keep _isOpen, the shop button and the time scale in
 * step, and the level signals hide the root.
 */
#include "flow/settings/settings_handler.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "flow/settings/ambient_fader.h"
#include "framework/di/injection_table_builder.h"
#include "framework/utils/ui_helper.h"
#include "services/sdk/haptics.h"

using engine::Prefs;

TURF_INJECTION_TABLE(SettingsHandler) {
  t.Sub("OnStart", &SettingsHandler::OnStart).Sub("OnFinishLevel", &SettingsHandler::OnFinishLevel);
}

TURF_REGISTER_COMPONENT(SettingsHandler, "SettingsHandler", Template::Scripts::DI::InjectedMono) {
  t.Field("_url", &SettingsHandler::_url)
      .Field("_view", &SettingsHandler::_view)
      .Field("_root", &SettingsHandler::_root)
      .Field("_hapticOn", &SettingsHandler::_hapticOn)
      .Field("_hapticOff", &SettingsHandler::_hapticOff)
      .Field("soundOn", &SettingsHandler::soundOn)
      .Field("soundOff", &SettingsHandler::soundOff)
      .Field("musicOn", &SettingsHandler::musicOn)
      .Field("musicOff", &SettingsHandler::musicOff)
      .Field("plashka", &SettingsHandler::plashka)
      .Field("buttonSkinShop", &SettingsHandler::buttonSkinShop)
      .Method("OpenView", &SettingsHandler::OpenView)
      .Method("CloseView", &SettingsHandler::CloseView)
      .Method("Close", &SettingsHandler::Close)
      .Method("OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy)
      .Method("OnEnableHaptic", &SettingsHandler::OnEnableHaptic)
      .Method("OnDisableHaptic", &SettingsHandler::OnDisableHaptic)
      .Method("OnEnableSounds", &SettingsHandler::OnEnableSounds)
      .Method("OnDisableSounds", &SettingsHandler::OnDisableSounds)
      .Method("OnEnableMusic", &SettingsHandler::OnEnableMusic)
      .Method("OnDisableMusic", &SettingsHandler::OnDisableMusic);
}

namespace {

void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

// The stored value is inverted: a key never written reads as 0, and 0 != 1 gives true, so the
// switch starts on. Only a stored 1 turns it off. The same holds for the two below.
bool SettingsHandler::IsHaptic() { return Prefs::GetInt(HapticKey, 0) != 1; }
bool SettingsHandler::IsWithSounds() { return Prefs::GetInt(AllSoundsKey, 0) != 1; }
bool SettingsHandler::IsWithMusic() { return Prefs::GetInt(MusicSoundsKey, 0) != 1; }

engine::Routine SettingsHandler::OnSyncLastCallRoutine() {
  // ApplyMusic reaches only handlers already on the event, so the frame's wait gives a fader that
  // starts in the same frame the chance to subscribe.
  co_await engine::NextFrame{};
  ApplyHaptic();
  ApplySounds();
  ApplyMusic();
}

// [SECTION] switches

void SettingsHandler::ApplyHaptic() {
  const bool on = IsHaptic();
  Show(_hapticOn, on);
  Show(_hapticOff, !on);
  sdk::Haptics::SetEnabled(on);
  engine::Log(on ? "True" : "False");
}

void SettingsHandler::ApplySounds() {
  const bool on = IsWithSounds();
  Show(soundOn, on);
  Show(soundOff, !on);
  // Mutes the listener and leaves the sources alone, so the music switch keeps its own state.
  engine::AudioListener::SetVolume(on ? 1.0f : 0.0f);
}

void SettingsHandler::ApplyMusic() {
  const bool on = IsWithMusic();
  Show(musicOn, on);
  Show(musicOff, !on);
  // The event's argument means paused, hence the negation: music on sends false.
  AmbientFader::ToggleMusicSound.Invoke(!on);
}

void SettingsHandler::OnEnableHaptic() {
  // Store first, apply second: ApplyHaptic reads the preference back, and in the other order it
  // would apply the old value. The other five handlers keep the same order.
  Prefs::SetInt(HapticKey, 0);
  ApplyHaptic();
}
void SettingsHandler::OnDisableHaptic() {
  Prefs::SetInt(HapticKey, 1);
  ApplyHaptic();
}
void SettingsHandler::OnEnableSounds() {
  Prefs::SetInt(AllSoundsKey, 0);
  ApplySounds();
}
void SettingsHandler::OnDisableSounds() {
  Prefs::SetInt(AllSoundsKey, 1);
  ApplySounds();
}
void SettingsHandler::OnEnableMusic() {
  Prefs::SetInt(MusicSoundsKey, 0);
  ApplyMusic();
}
void SettingsHandler::OnDisableMusic() {
  Prefs::SetInt(MusicSoundsKey, 1);
  ApplyMusic();
}

// [SECTION] the panel

void SettingsHandler::OpenView() {
  // While the shop button holds the UI selection the call does nothing, whether the panel is open
  // or closed.
  if (engine::Button* shop = buttonSkinShop.get()) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (es && es->currentSelectedGameObject() == shop->gameObject()) return;
  }
  // The same button works as a toggle: a second press closes the panel.
  if (_isOpen) {
    CloseView();
    return;
  }
  Show(_view, true);
  Show(plashka, true);
  if (buttonSkinShop) buttonSkinShop->SetInteractable(false);
  _isOpen = true;
  engine::Time::SetTimeScale(0);
}

void SettingsHandler::CloseView() {
  Show(_view, false);
  Show(plashka, false);
  if (buttonSkinShop) buttonSkinShop->SetInteractable(true);
  _isOpen = false;
  // Sets the scale to 1 whatever it was before the panel opened; no earlier value is kept.
  engine::Time::SetTimeScale(1);
}

void SettingsHandler::LateUpdate() {
  // A release over UI is left to the control beneath it, so pressing a switch does not close the
  // panel.
  if (_isOpen && engine::Input::GetMouseButtonUp(0) &&
      !Template::Scripts::Extensions::UiHelper::IsOnUi())
    CloseView();
}

// Hides _root only; _isOpen and the time scale are reset by CloseView.
void SettingsHandler::Close() { Show(_root, false); }
void SettingsHandler::OnStart(StartMenu::OnStartLevel) { Show(_root, false); }
void SettingsHandler::OnFinishLevel(FinishLevelHandler::FinishSignal) { Show(_root, false); }

void SettingsHandler::OpenPrivacyPolicy() {
  // The link is checked by the device layer; nothing else is ever opened.
  const std::string url =
      _url.empty() ? engine::Settings::Current().GetString("privacy_policy_url", "") : _url;
  engine::Device::OpenUrl(url);
}
