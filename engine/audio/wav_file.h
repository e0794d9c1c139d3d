#pragma once
// Reading and writing RIFF/WAVE files of 16-bit PCM, mono or stereo, at any
// sample rate. Pure byte work with no engine dependencies, so the sound
// generator tool can share it.
//
// Known limits: 8/24/32-bit and float files are refused rather than converted;
// every sound the game ships is made by our own generator in 16-bit.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int channels = 1;              ///< [1 or 2]
  int sampleRate = 22050;        ///< [Hz] [>0]
  std::vector<int16_t> samples;  ///< interleaved frames (L R L R ... for stereo)

  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Decodes a whole file's bytes. On failure returns false and sets `error` to a
// short reason naming the chunk or field at fault ("fmt chunk: 24 bits per
// sample, only 16-bit PCM is supported"); the caller adds the file name.
bool DecodeWav(std::span<const uint8_t> bytes, WavData& out, std::string& error);

// Encodes a canonical 44-byte-header WAV file.
std::vector<uint8_t> EncodeWav(const WavData& wav);

}  // namespace engine
