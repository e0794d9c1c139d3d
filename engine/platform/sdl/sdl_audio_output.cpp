/*
 * Plays an AudioMixer's output through an SDL playback device. SDL calls Callback on its own audio
 * thread, which asks the mixer for samples or writes silence while there is none. Start and Stop
 * swap the mixer pointer under the device lock, the only state both threads share.
 */
#include "engine/platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

class SdlAudioOutput final : public AudioOutput {
 public:
  ~SdlAudioOutput() override {
    // Zero means Open failed and has already given back its subsystem reference.
    if (device_ == 0) return;
    Stop();
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(const AudioDeviceDef& def, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("AUDIO: no audio driver: ") + SDL_GetError();
      return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = std::clamp(def.sampleRate, 8000, 384000);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Clamped before narrowing: 100000 frames would wrap to 34464 in 16 bits.
    want.samples = static_cast<Uint16>(std::clamp(def.bufferFrames, 64, 8192));
    want.callback = &SdlAudioOutput::Callback;
    // SDL keeps this address, so the object must not move while the device is open.
    want.userdata = this;
    SDL_AudioSpec have;
    // The mixer runs at whatever rate the device prefers; format and channel
    // count stay ours and SDL converts if it must.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      error = std::string("AUDIO: no playback device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    sampleRate_ = have.freq;
    return true;
  }

  int SampleRate() const override { return sampleRate_; }
  bool HasDevice() const override { return true; }
  void Start(AudioMixer* mixer) override {
    SDL_LockAudioDevice(device_);
    mixer_ = mixer;
    SDL_UnlockAudioDevice(device_);
    // A new device starts paused; unpausing last means the first callback finds the mixer set.
    SDL_PauseAudioDevice(device_, 0);
  }
  void Stop() override {
    SDL_PauseAudioDevice(device_, 1);
    // Locking waits for a callback in flight, so the mixer is out of use after.
    SDL_LockAudioDevice(device_);
    mixer_ = nullptr;
    SDL_UnlockAudioDevice(device_);
  }
  void Update(double) override {}

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    auto* samples = reinterpret_cast<float*>(stream);
    // The length is in bytes: 512 stereo frames arrive as 4096 bytes and give 1024 floats.
    const size_t count = static_cast<size_t>(len) / sizeof(float);
    if (!self->mixer_) {
      std::fill(samples, samples + count, 0.0f);
      return;
    }
    self->mixer_->Mix(std::span<float>(samples, count));
  }

  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  AudioMixer* mixer_ = nullptr;  // guarded by the device lock
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(const AudioDeviceDef& def, std::string& error) {
  auto output = std::make_unique<SdlAudioOutput>();
  if (!output->Open(def, error)) return nullptr;
  return output;
}

}  // namespace engine
