/*
 * Connects components to the shared mixer. An AudioSource holds handles, not voices: main_ for its
 * own clip and oneShots_ for overlapping sounds, each with its volume scale. Setters store the
 * value and pass it on to the voices, relying on the mixer to ignore handles that have gone stale.
 * The enable hook may start the clip, while the disable and destroy hooks stop everything. The end
 * of the file registers the components, the clip loader, the static reset and the per-frame audio
 * update.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace engine {

// [SECTION] AudioSource

AudioSource::~AudioSource() {
  // A source torn down without its destroy call (a prototype, a failed load)
  // must not leave a looping voice behind.
  if (main_ || !oneShots_.empty()) Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
  // Setting the same clip again leaves its voice playing. A different clip stops the main voice,
  // but one-shots carry on, as they hold clips of their own.
  if (clip == clip_) return;
  AudioSystem::Mixer().Stop(main_);
  main_ = {};
  clip_ = std::move(clip);
}

bool AudioSource::SetClipPath(const std::string& path) {
  AudioClipPtr clip = AudioSystem::LoadClip(path);
  // A null result is passed on too, so a failed load clears the previous clip and stops its voice.
  SetClip(clip);
  return clip != nullptr;
}

void AudioSource::SetVolume(float volume) {
  if (!std::isfinite(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioMixer& mixer = AudioSystem::Mixer();
  mixer.SetVolume(main_, volume_);
  // Each one-shot keeps its own scale, so its balance survives the change: volume 0.5 with scale
  // 0.8 plays at 0.4.
  for (const OneShot& s : oneShots_) mixer.SetVolume(s.voice, volume_ * s.volumeScale);
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) return;
  pitch_ = std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
  AudioMixer& mixer = AudioSystem::Mixer();
  mixer.SetPitch(main_, pitch_);
  for (const OneShot& s : oneShots_) mixer.SetPitch(s.voice, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  AudioSystem::Mixer().SetLoop(main_, loop);
}

bool AudioSource::CanPlay() {
  if (isActiveAndEnabled()) return true;
  // The flag limits the warning to one line, as a script may try to play every frame.
  if (!warnedInactive_) {
    const std::string owner = gameObject() ? gameObject()->name() : std::string("(no object)");
    LogWarning("AUDIO: cannot play a disabled audio source on \"" + EscapeForLog(owner) + "\"");
    warnedInactive_ = true;
  }
  return false;
}

// Restarts rather than overlaps: the old main voice is stopped first. If the mixer refuses the new
// one, main_ becomes the null handle and later calls on it do nothing.
void AudioSource::StartMain(double delay) {
  if (!clip_ || !CanPlay()) return;
  AudioMixer& mixer = AudioSystem::Mixer();
  mixer.Stop(main_);
  main_ = mixer.Play(
      {.clip = clip_, .volume = volume_, .pitch = pitch_, .loop = loop_, .delay = delay});
}

void AudioSource::Play() { StartMain(0.0); }

void AudioSource::PlayDelayed(float delay) {
  StartMain(std::isfinite(delay) ? std::max(0.0f, delay) : 0.0);
}

void AudioSource::PruneOneShots() {
  AudioMixer& mixer = AudioSystem::Mixer();
  // Handles of finished voices would otherwise pile up, since the mixer does not report an ending
  // back to the source.
  std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.IsAlive(s.voice); });
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip || !CanPlay()) return;
  if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
  // There is no upper limit here, but the mixer clamps the product: volume 0.5 with scale 3 gives
  // 1.5 and plays at 1.
  volumeScale = std::max(0.0f, volumeScale);
  PruneOneShots();
  VoiceId id =
      AudioSystem::Mixer().Play({.clip = clip, .volume = volume_ * volumeScale, .pitch = pitch_});
  if (id) oneShots_.push_back({id, volumeScale});
}

// Takes the mixer call as a member pointer, so Stop, Pause and UnPause reach the same set of
// voices.
void AudioSource::ForEachVoice(void (AudioMixer::*op)(VoiceId)) {
  AudioMixer& mixer = AudioSystem::Mixer();
  (mixer.*op)(main_);
  for (const OneShot& s : oneShots_) (mixer.*op)(s.voice);
}

void AudioSource::Stop() {
  ForEachVoice(&AudioMixer::Stop);
  // The handles are dropped after the voices have been stopped; clearing them first would leave
  // the voices running with nothing to reach them by.
  main_ = {};
  oneShots_.clear();
}

void AudioSource::Pause() { ForEachVoice(&AudioMixer::Pause); }

void AudioSource::UnPause() { ForEachVoice(&AudioMixer::Resume); }

bool AudioSource::isPlaying() const { return AudioSystem::Mixer().IsPlaying(main_); }

float AudioSource::time() const { return static_cast<float>(AudioSystem::Mixer().Time(main_)); }

void AudioSource::SetTime(float seconds) { AudioSystem::Mixer().SetTime(main_, seconds); }

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& /*position*/,
                                  float volume) {
  if (!clip) return;
  // The handle is discarded and no source owns the voice, so it plays on when sources are stopped
  // or destroyed. The position has no effect on the sound.
  AudioSystem::Mixer().Play({.clip = clip, .volume = volume});
}

void AudioSource::OnLifecycleEnable() {
  // Nothing records an earlier start, so each call of this hook starts the clip again from the
  // beginning.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnLifecycleDisable() { Stop(); }

void AudioSource::OnLifecycleDestroy() { Stop(); }

// [SECTION] AudioListener

float AudioListener::volume() { return AudioSystem::Mixer().MasterVolume(); }
// Acts on the whole mixer, not on one listener, so it scales every voice.
void AudioListener::SetVolume(float volume) { AudioSystem::Mixer().SetMasterVolume(volume); }
bool AudioListener::pause() { return AudioSystem::Mixer().Paused(); }
void AudioListener::SetPause(bool paused) { AudioSystem::Mixer().SetPaused(paused); }

// [SECTION] registration

struct AudioSourceFields {
  static void Register(TypeBuilder<AudioSource>& t) {
    // The fields bind to the members and not to the setters; AudioMixer::Play clamps volume and
    // pitch when a voice starts.
    t.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_);
  }
};

TURF_REGISTER_COMPONENT(AudioSource, "AudioSource", Component) { AudioSourceFields::Register(t); }

TURF_REGISTER_COMPONENT(AudioListener, "AudioListener", Component) {}

namespace {

// Scene and template files name clips by path under the assets folder; the
// database keeps one copy per path and puts any fault into the file's own
// error line (scene, object, field), so the loader logs nothing itself.
[[maybe_unused]] const bool kClipLoaderRegistered = AssetDatabase::RegisterLoader(
    std::type_index(typeid(AudioClip)),
    [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
      AudioClipLoad load = LoadAudioClip(file.string());
      if (!load.clip) {
        constexpr std::string_view kTag = "AUDIO: ";
        const std::string& message = load.status.Message();
        // Cuts the tag off the front, so "AUDIO: a.wav: no such sound file" becomes "a.wav: no
        // such sound file" inside the longer error line.
        error = message.starts_with(kTag) ? message.substr(kTag.size()) : message;
        return nullptr;
      }
      // The cast is needed because shared_ptr<void> cannot be made from a pointer to const.
      return std::const_pointer_cast<AudioClip>(load.clip);
    });

// The sounds switch and the global pause are static state of the game.
TURF_STATIC_RESET({
  AudioListener::SetVolume(1.0f);
  AudioListener::SetPause(false);
});

// The silent output follows the frame's real step; a device runs by itself.
[[maybe_unused]] const bool kAudioUpdateRegistered = RegisterFrameHook(
    FramePhase::EndOfFrame, 100, [](Runtime&) { AudioSystem::Update(Time::unscaledDeltaTime()); });

}  // namespace

}  // namespace engine
