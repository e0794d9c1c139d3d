#pragma once
// SettingsHandler: the settings panel. Three switches (haptics, all sounds,
// music), stored inverted (1 is off, anything else on) and applied to the
// platform on each wiring; the privacy-policy link; opening the panel pauses
// the game (time scale 0) and a tap outside any UI closes it.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "flow/screens/finish_level_handler.h"
#include "flow/screens/start_menu.h"
#include "framework/di/injected_mono.h"

namespace engine {
class Button;
}

class SettingsHandler : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(SettingsHandler, Template::Scripts::DI::InjectedMono);

 public:
  static constexpr const char* HapticKey = "Haptic";
  static constexpr const char* AllSoundsKey = "AllSounds";
  static constexpr const char* MusicSoundsKey = "MusicSounds";

  static bool IsHaptic();
  static bool IsWithSounds();
  static bool IsWithMusic();

  // [SECTION] buttons
  void OpenView();
  void CloseView();
  void Close();
  void OpenPrivacyPolicy();
  void OnEnableHaptic();
  void OnDisableHaptic();
  void OnEnableSounds();
  void OnDisableSounds();
  void OnEnableMusic();
  void OnDisableMusic();

  // [SECTION] signals
  void OnStart(StartMenu::OnStartLevel signal);
  void OnFinishLevel(FinishLevelHandler::FinishSignal signal);

  engine::Routine OnSyncLastCallRoutine() override;

  bool IsOpen() const { return _isOpen; }

  // The link; empty means the setting privacy_policy_url.
  std::string _url;
  engine::Ref<engine::GameObject> _view, _root, _hapticOn, _hapticOff, soundOn, soundOff, musicOn,
      musicOff, plashka;
  engine::Ref<engine::Button> buttonSkinShop;

  const char* TypeName() const override { return "SettingsHandler"; }

 protected:
  void LateUpdate() override;

 private:
  void ApplyHaptic();
  void ApplySounds();
  void ApplyMusic();

  bool _isOpen = false;
};
