/*
 * Pauses or plays an ambient audio source from the music switch and, when a combat system is found
 * above it, tweens the source's volume and pitch between a calm and a danger pair. Start hooks the
 * fader to the static ToggleMusicSound event and fetches the enemy test through FindCombatSystem;
 * Update then asks that test anew on each frame. The other behaviours here are independent
 * one-step handlers for a settings object, the time scale and haptics.
 */
#include "flow/settings/ambient_fader.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "flow/game_state/ui_manager.h"
#include "flow/settings/settings_handler.h"
#include "services/sdk/haptics.h"

TURF_STATIC_RESET({ AmbientFader::ToggleMusicSound.Reset(); });

TURF_REGISTER_COMPONENT(AmbientFader, "AmbientFader", engine::Behaviour) {
  t.Field("ambient", &AmbientFader::ambient)
      .Field("isCanBeFaded", &AmbientFader::isCanBeFaded)
      .Field("tuning", &AmbientFader::tuning);
}
TURF_REGISTER_COMPONENT(SettingsToggler, "SettingsToggler", engine::Behaviour) {
  t.Field("root", &SettingsToggler::root);
}
TURF_REGISTER_COMPONENT(TimeScaler, "TimeScaler", engine::Behaviour) {
  t.Field("timeScale", &TimeScaler::timeScale)
      .Method("OnValueChangedCallback", &TimeScaler::OnValueChangedCallback);
}
TURF_REGISTER_COMPONENT(HapticHandler, "HapticHandler", engine::Behaviour) {}

// [SECTION] AmbientFader

void AmbientFader::Start() { StartCoroutine(StartRoutine()); }

engine::Routine AmbientFader::StartRoutine() {
  ToggleMusicSound.Reset();
  // The event is static and can outlive this fader, so the handler keeps a Ref and tests it before
  // use instead of holding a bare this.
  ToggleMusicSound += [self = engine::Ref<AmbientFader>(this)](bool isPaused) {
    if (self) self->ToggleMusic(isPaused);
  };
  engine::Transform* parent = transform()->parent();
  // An empty std::function throws when called, so the hook is tested as well as the parent.
  if (parent && FindCombatSystem) _combatSystem = FindCombatSystem(parent);
  // A combat system overrides a false isCanBeFaded from the data; a true one without a combat
  // system still fades nothing, as Update needs both.
  if (_combatSystem) isCanBeFaded = true;
  co_await engine::NextFrame{};
}

void AmbientFader::ToggleMusic(bool isPaused) {
  engine::AudioSource* source = ambient.get();
  if (!source) return;
  if (isPaused)
    source->Pause();
  else if (!source->isPlaying())
    source->Play();
}

void AmbientFader::Update() {
  if (!isCanBeFaded || !_combatSystem) return;
  engine::AudioSource* source = ambient.get();
  if (!source) return;
  const bool danger = _combatSystem();
  auto getVolume = [source] { return source->volume(); };
  auto setVolume = [source](float v) { source->SetVolume(v); };
  auto getPitch = [source] { return source->pitch(); };
  auto setPitch = [source](float v) { source->SetPitch(v); };
  // A fresh pair every frame takes over from the last one; the target keeps them tied to it.
  engine::KillTweens(source);
  const FlowTuning& tune = FlowTuning::Of(tuning);
  if (danger) {
    engine::TweenFloat(source, getVolume, setVolume, tune.dangerVolume, tune.dangerVolumeSeconds);
    engine::TweenFloat(source, getPitch, setPitch, tune.dangerPitch, tune.dangerPitchSeconds);
  } else {
    engine::TweenFloat(source, getVolume, setVolume, tune.calmVolume, tune.calmVolumeSeconds);
    engine::TweenFloat(source, getPitch, setPitch, tune.calmPitch, tune.calmPitchSeconds);
  }
}

// [SECTION] the small ones

void SettingsToggler::Update() {
  if (root) root->SetActive(UIManager::currentState != GameState::PreGame);
}

void TimeScaler::OnValueChangedCallback() { engine::Time::SetTimeScale(timeScale); }

void HapticHandler::SmallHaptic() {
  // The preference is read at call time, so a flipped switch counts from the next call on.
  if (SettingsHandler::IsHaptic()) sdk::Haptics::LightImpact();
}
