#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_file.h"

namespace {

engine::AudioClipPtr BenchClip(int channels, int rate, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>((i * 7919) & 0x3FFF);
  return std::make_shared<const engine::AudioClip>("bench", channels, rate, std::move(samples));
}

// Fills a mixer with `voices` looping voices at assorted pitches, as a battle
// with many guns and the music would.
void FillMixer(engine::AudioMixer& mixer, int voices) {
  auto mono = BenchClip(1, 22050, 2.0);
  for (int i = 0; i < voices; ++i) {
    mixer.Play({.clip = mono, .volume = 0.3f, .pitch = 0.95f + 0.01f * (i % 25), .loop = true});
  }
}

// One device callback: 512 stereo frames at 48 kHz (10.7 ms of sound).
void BM_MixFloat512(benchmark::State& state) {
  engine::AudioMixer mixer({.sampleRate = 48000, .maxVoices = 64});
  FillMixer(mixer, static_cast<int>(state.range(0)));
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are voice-frames: one voice mixed into one output frame.
  state.SetItemsProcessed(state.iterations() * 512 * state.range(0));
}
BENCHMARK(BM_MixFloat512)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

void BM_Mix16Bit512(benchmark::State& state) {
  engine::AudioMixer mixer({.sampleRate = 48000, .maxVoices = 64});
  FillMixer(mixer, 32);
  std::vector<int16_t> out(512 * 2);
  for (auto _ : state) {
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix16Bit512);

// A headless frame of the silent output: 800 frames (1/60 s at 48 kHz).
void BM_SilentAdvanceFrame(benchmark::State& state) {
  engine::AudioMixer mixer({.sampleRate = 48000, .maxVoices = 64});
  FillMixer(mixer, 64);
  for (auto _ : state) mixer.Advance(800);
}
BENCHMARK(BM_SilentAdvanceFrame);

void BM_DecodeMusicLoop(benchmark::State& state) {
  std::ifstream in(std::string(TURF_SOURCE_DIR) + "/assets/sounds/ambient_loop.wav",
                   std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    engine::WavData wav;
    std::string error;
    benchmark::DoNotOptimize(engine::DecodeWav(bytes, wav, error));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeMusicLoop);

}  // namespace
