/*
 * Keeps the mixer, its output and the clip cache in one function-local static, created on first
 * use. Open and Close both go through Install, which swaps mixer and output as a pair, while
 * EnsureOpen installs a silent pair if something needs them before Open. Update moves the output
 * on by the frame's step, then has the mixer release ended voices. LoadClip touches only the cache
 * and the clip root, so it works without an open mixer.
 */
#include "engine/audio/audio_system.h"

#include <filesystem>
#include <map>
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

struct AudioState {
  // Declared before the output, so at exit it is destroyed after it: the output was started with a
  // raw pointer to this mixer.
  std::unique_ptr<AudioMixer> mixer;
  std::unique_ptr<AudioOutput> output;
  std::string clipRoot;
  std::map<std::string, AudioClipPtr, std::less<>> clips;  // null: failed to load
};

AudioState& State() {
  static AudioState state;
  return state;
}

// `output` must not be null: its sample rate sets the new mixer's.
void Install(std::unique_ptr<AudioOutput> output, int maxVoices) {
  AudioState& s = State();
  float volume = 1.0f;
  bool paused = false;
  if (s.mixer) {
    volume = s.mixer->MasterVolume();
    paused = s.mixer->Paused();
  }
  // The old output must stop pulling before its mixer goes.
  if (s.output) s.output->Stop();
  s.output.reset();
  auto mixer = std::make_unique<AudioMixer>(
      AudioMixerDef{.sampleRate = output->SampleRate(), .maxVoices = maxVoices});
  mixer->SetMasterVolume(volume);
  mixer->SetPaused(paused);
  s.mixer = std::move(mixer);
  s.output = std::move(output);
  s.output->Start(s.mixer.get());
}

void EnsureOpen() {
  if (!State().mixer) Install(MakeSilentAudioOutput(AudioSystemDef{}.silentSampleRate), 64);
}

}  // namespace

bool AudioSystem::Open(const AudioSystemDef& def) {
  std::unique_ptr<AudioOutput> output;
  if (!def.headless && def.openDevice) {
    std::string error;
    output = def.openDevice(def.device, error);
    // A warning, so the console shows it: the player hears nothing and should know why.
    if (!output) LogWarning(error + "; sounds run silent");
  }
  if (!output) output = MakeSilentAudioOutput(def.silentSampleRate);
  const bool device = output->HasDevice();
  Install(std::move(output), def.maxVoices);
  if (device) Log("AUDIO: playing at " + std::to_string(SampleRate()) + " Hz");
  return device;
}

void AudioSystem::Close() { Install(MakeSilentAudioOutput(AudioSystemDef{}.silentSampleRate), 64); }

bool AudioSystem::HasDevice() {
  EnsureOpen();
  return State().output->HasDevice();
}

int AudioSystem::SampleRate() { return Mixer().SampleRate(); }

void AudioSystem::Update(float unscaledDeltaTime) {
  EnsureOpen();
  AudioState& s = State();
  s.output->Update(unscaledDeltaTime);
  s.mixer->ReleaseEnded();
}

AudioMixer& AudioSystem::Mixer() {
  EnsureOpen();
  return *State().mixer;
}

void AudioSystem::SetClipRoot(std::string directory) { State().clipRoot = std::move(directory); }

AudioClipPtr AudioSystem::LoadClip(std::string_view path) {
  AudioState& s = State();
  if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
  std::filesystem::path file(path);
  if (file.is_relative()) {
    if (!s.clipRoot.empty()) {
      file = std::filesystem::path(s.clipRoot) / file;
    } else if (const AssetDatabase* db = AssetDatabase::Current()) {
      file = db->Resolve(std::string(path));
    }
  }
  AudioClipLoad load = LoadAudioClip(file.string());
  if (!load.status) LogError(load.status.Message());
  // Keyed by the path as passed in, and a null clip is stored too. A later SetClipRoot therefore
  // has no effect on a path already here until UnloadClips.
  s.clips.emplace(std::string(path), load.clip);
  return load.clip;
}

void AudioSystem::UnloadClips() { State().clips.clear(); }

}  // namespace engine
