/*
 * Converts between WAV bytes and interleaved 16-bit samples. DecodeWav checks the RIFF/WAVE
 * header, then walks the chunks: "fmt " goes through ParseFormat, "data" is turned into samples
 * and ends the walk, and others are skipped. The fmt chunk has to come first, because the frame
 * size is taken from it. EncodeWav writes the fixed layout of header, fmt and data through the Put
 * helpers, each of which returns the cursor for the next.
 */
#include "engine/audio/wav_file.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 384000;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Writers that advance a cursor into a buffer sized up front.
uint8_t* PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}
uint8_t* PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  return p + 4;
}
uint8_t* PutId(uint8_t* p, const char* id) {
  std::memcpy(p, id, 4);
  return p + 4;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// Reads the fields at their fixed offsets and accepts only what the decoder can handle. The byte
// rate at offset 8 is neither read nor checked. On failure `fmt` may be partly filled, so callers
// must give up.
bool ParseFormat(const uint8_t* p, uint32_t size, Format& fmt, std::string& error) {
  if (size < 16) {
    error = "fmt chunk: " + std::to_string(size) + " bytes, expected at least 16";
    return false;
  }
  fmt.tag = ReadU16(p);
  fmt.channels = ReadU16(p + 2);
  fmt.sampleRate = ReadU32(p + 4);
  fmt.blockAlign = ReadU16(p + 12);
  fmt.bitsPerSample = ReadU16(p + 14);
  if (fmt.tag == kFormatExtensible) {
    // The sub-format GUID starts with the plain format tag.
    if (size < 40) {
      error = "fmt chunk: extensible format without its sub-format";
      return false;
    }
    // The GUID starts at byte 24, after 16 basic bytes, a 2-byte extension size, 2 bytes of valid
    // bits and a 4-byte channel mask; its 16 bytes explain the minimum of 40.
    fmt.tag = ReadU16(p + 24);
  }
  if (fmt.tag != kFormatPcm) {
    error = "fmt chunk: format tag " + std::to_string(fmt.tag) + ", only PCM (1) is supported";
    return false;
  }
  if (fmt.bitsPerSample != 16) {
    error = "fmt chunk: " + std::to_string(fmt.bitsPerSample) +
            " bits per sample, only 16-bit PCM is supported";
    return false;
  }
  if (fmt.channels != 1 && fmt.channels != 2) {
    error = "fmt chunk: " + std::to_string(fmt.channels) +
            " channels, only mono and stereo are supported";
    return false;
  }
  if (fmt.sampleRate == 0 || fmt.sampleRate > kMaxSampleRate) {
    error = "fmt chunk: sample rate " + std::to_string(fmt.sampleRate) + " Hz is out of range";
    return false;
  }
  // Two bytes per sample, so 2 for mono and 4 for stereo. This also guarantees a non-zero divisor
  // when the data chunk is split into frames.
  if (fmt.blockAlign != fmt.channels * 2) {
    error = "fmt chunk: block align " + std::to_string(fmt.blockAlign) + ", expected " +
            std::to_string(fmt.channels * 2);
    return false;
  }
  return true;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, WavData& out, std::string& error) {
  const uint8_t* data = bytes.data();
  const size_t n = bytes.size();
  if (n < 12 || !IdIs(data, "RIFF") || !IdIs(data + 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  Format fmt;
  bool haveFormat = false;
  size_t offset = 12;
  while (offset + 8 <= n) {
    const uint8_t* chunk = data + offset;
    const uint32_t size = ReadU32(chunk + 4);
    // Cannot wrap below zero, as the loop condition leaves room for the 8-byte chunk header.
    const size_t remaining = n - offset - 8;
    if (IdIs(chunk, "fmt ")) {
      if (size > remaining) {
        error = "fmt chunk: truncated";
        return false;
      }
      if (!ParseFormat(chunk + 8, size, fmt, error)) return false;
      haveFormat = true;
    } else if (IdIs(chunk, "data")) {
      if (!haveFormat) {
        error = "data chunk: comes before the fmt chunk";
        return false;
      }
      if (size > remaining) {
        error = "data chunk: declares " + std::to_string(size) + " bytes but only " +
                std::to_string(remaining) + " remain (truncated file)";
        return false;
      }
      // A trailing partial frame is dropped rather than refused: it is less than
      // a sample's worth of sound and some writers pad oddly.
      const size_t frames = size / fmt.blockAlign;
      // A stereo chunk of 10 bytes gives 10 / 4 = 2 frames, so 4 samples, and the last 2 bytes are
      // ignored. A chunk of 3 bytes gives none and is refused.
      if (frames == 0) {
        error = "data chunk: no samples";
        return false;
      }
      // `out` is first written here, after every check has passed, so a failed decode leaves it as
      // it was.
      out.channels = fmt.channels;
      out.sampleRate = static_cast<int>(fmt.sampleRate);
      out.samples.resize(frames * fmt.channels);
      const uint8_t* p = chunk + 8;
      for (size_t i = 0; i < out.samples.size(); ++i, p += 2) {
        out.samples[i] = static_cast<int16_t>(ReadU16(p));
      }
      return true;
    }
    // Chunks are padded to an even size.
    const size_t advance = 8 + static_cast<size_t>(size) + (size & 1u);
    // Compared with what is left rather than added to `offset` first, so a huge declared size
    // cannot carry the offset past the end. A 5-byte chunk advances 8 + 5 + 1 = 14.
    if (advance > n - offset) break;
    offset += advance;
  }
  error = haveFormat ? "no data chunk" : "no fmt chunk";
  return false;
}

std::vector<uint8_t> EncodeWav(const WavData& wav) {
  const auto channels = static_cast<uint16_t>(wav.channels);
  const auto rate = static_cast<uint32_t>(wav.sampleRate);
  const auto dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
  // 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header make the 44.
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
  uint8_t* p = out.data();
  p = PutId(p, "RIFF");
  // Counts everything after this field: 4 for "WAVE", 24 for fmt, 8 for the data header, then the
  // samples.
  p = PutU32(p, 36 + dataBytes);
  p = PutId(p, "WAVE");
  p = PutId(p, "fmt ");
  p = PutU32(p, 16);
  p = PutU16(p, kFormatPcm);
  p = PutU16(p, channels);
  p = PutU32(p, rate);
  // Bytes per second: 22050 Hz mono gives 22050 * 1 * 2 = 44100.
  p = PutU32(p, rate * channels * 2);
  p = PutU16(p, static_cast<uint16_t>(channels * 2));
  p = PutU16(p, 16);
  p = PutId(p, "data");
  p = PutU32(p, dataBytes);
  for (int16_t s : wav.samples) p = PutU16(p, static_cast<uint16_t>(s));
  return out;
}

}  // namespace engine
