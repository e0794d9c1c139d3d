#include "engine/audio/audio_output.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

class SilentAudioOutput final : public AudioOutput {
 public:
  explicit SilentAudioOutput(int sampleRate) : sampleRate_(sampleRate) {}
  int SampleRate() const override { return sampleRate_; }
  bool HasDevice() const override { return false; }
  void Start(AudioMixer* mixer) override { mixer_ = mixer; }
  void Stop() override { mixer_ = nullptr; }
  void Update(double seconds) override {
    if (!mixer_ || !(seconds > 0)) return;
    // Carry the part of a frame that does not fill a whole sample, so 60
    // frames of 1/60 s advance exactly one second's worth of samples.
    // The epsilon keeps rounding in the sum (180 steps of 1/60 s summing to
    // 2.9999999999) from losing a sample.
    const double frames = seconds * sampleRate_ + carry_;
    const double whole = std::floor(frames + 1e-6);
    carry_ = frames - whole;
    mixer_->Advance(static_cast<int64_t>(whole));
  }

 private:
  int sampleRate_;
  AudioMixer* mixer_ = nullptr;
  double carry_ = 0.0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int sampleRate) {
  return std::make_unique<SilentAudioOutput>(std::clamp(sampleRate, 8000, 384000));
}

}  // namespace engine
