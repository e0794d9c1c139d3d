/*
 * Tests the WAV decoder and encoder on bytes in memory, then LoadAudioClip on real files.
 * WavBuilder puts a file together chunk by chunk, valid or broken in a chosen way, and Bytes adds
 * the RIFF header last, when the size is known. Decode turns the result into one string, empty for
 * success, so a test can compare the exact error text. The clip tests write such bytes to a
 * temporary folder and check that errors also carry the path.
 */
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds WAV bytes chunk by chunk, so a test can break exactly one field.
struct WavBuilder {
  // Holds the chunks that follow the "WAVE" tag, in the order of the calls. Nothing is sorted or
  // checked, so tests can also write chunks in a wrong order.
  std::vector<uint8_t> body;

  // Copies exactly four characters and no terminator, so a shorter id must be padded with spaces,
  // as in "fmt ".
  void Id(const char* id) { body.insert(body.end(), id, id + 4); }
  // WAV numbers are little-endian: 0x1234 is written as 34 12.
  void U16(uint16_t v) {
    body.push_back(static_cast<uint8_t>(v & 0xFF));
    body.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // An align of 0 means the right value is worked out, for example 2 channels * 16 bits / 8 = 4. A
  // test passes another value to make the field disagree with the rest.
  void Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align = 0) {
    Id("fmt ");
    U32(16);
    U16(tag);
    U16(channels);
    U32(rate);
    U32(rate * channels * bits / 8);
    U16(align ? align : static_cast<uint16_t>(channels * bits / 8));
    U16(bits);
  }
  // A declaredBytes of 0 means the true size. Another value makes the header claim a length that
  // the samples do not have. No pad byte is needed, because 16-bit samples always fill an even
  // number of bytes.
  void Data(const std::vector<int16_t>& samples, uint32_t declaredBytes = 0) {
    Id("data");
    U32(declaredBytes ? declaredBytes : static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples) U16(static_cast<uint16_t>(s));
  }
  void Chunk(const char* id, uint32_t size) {
    Id(id);
    U32(size);
    // RIFF chunks start on even offsets, so an odd chunk gets one extra byte that its size field
    // leaves out: size 3 writes 4 bytes. The filler is not zero, so a reader that skips too little
    // lands on garbage.
    body.insert(body.end(), size + (size & 1u), 0xAB);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the four bytes of "WAVE" as well as the chunks.
    const auto size = static_cast<uint32_t>(body.size() + 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

std::string Decode(const std::vector<uint8_t>& bytes, engine::WavData* out = nullptr) {
  engine::WavData wav;
  std::string error;
  const bool ok = engine::DecodeWav(bytes, wav, error);
  // Copied even when decoding failed, so a caller should look at the returned string before using
  // the data.
  if (out) *out = wav;
  return ok ? "" : error;
}

std::string WriteFile(const turf_test::TempDir& dir, const std::string& name,
                      const std::vector<uint8_t>& bytes) {
  const fs::path file = dir / name;
  turf_test::WriteAll(file, std::string(bytes.begin(), bytes.end()));
  return file.string();
}

TEST(WavFile, EncodeThenDecodeKeepsEverySample) {
  for (int channels : {1, 2}) {
    engine::WavData in;
    in.channels = channels;
    in.sampleRate = 11025;
    // The ramp starts at the lowest 16-bit value. With two channels it ends at 201 * 301 - 32768 =
    // 27733, so the cast loses nothing.
    for (int i = 0; i < 101 * channels; ++i)
      in.samples.push_back(static_cast<int16_t>(i * 301 - 32768));
    engine::WavData out;
    ASSERT_EQ(Decode(engine::EncodeWav(in), &out), "") << channels;
    EXPECT_EQ(out.channels, channels);
    EXPECT_EQ(out.sampleRate, 11025);
    EXPECT_EQ(out.samples, in.samples);
    EXPECT_EQ(out.Frames(), 101u);
  }
}

TEST(WavFile, SkipsUnknownChunksWithOddPadding) {
  WavBuilder b;
  b.Chunk("LIST", 3);  // padded to 4
  b.Fmt(1, 1, 22050, 16);
  b.Chunk("junk", 7);
  b.Data({1, -2, 3});
  engine::WavData out;
  ASSERT_EQ(Decode(b.Bytes(), &out), "");
  EXPECT_EQ(out.samples, (std::vector<int16_t>{1, -2, 3}));
}

TEST(WavFile, AcceptsExtensiblePcm) {
  WavBuilder b;
  // Written by hand because Fmt always produces a 16-byte chunk. The 40 bytes here are those 16, 2
  // for the extension size and the 22 of the extension itself.
  b.Id("fmt ");
  b.U32(40);
  b.U16(0xFFFE);
  b.U16(2);
  b.U32(44100);
  b.U32(44100 * 4);
  b.U16(4);
  b.U16(16);
  b.U16(22);  // extension size
  b.U16(16);  // valid bits
  b.U32(3);   // channel mask
  b.U16(1);   // sub-format: PCM, then the rest of the GUID
  for (int i = 0; i < 14; ++i) b.body.push_back(0);
  b.Data({5, 6, 7, 8});
  engine::WavData out;
  ASSERT_EQ(Decode(b.Bytes(), &out), "");
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.Frames(), 2u);
}

TEST(WavFile, DropsATrailingPartialFrame) {
  WavBuilder b;
  b.Fmt(1, 2, 8000, 16);
  // The 6 bytes hold one whole frame of 4. The 2 left over are dropped without an error.
  b.Data({1, 2, 3});  // one and a half stereo frames
  engine::WavData out;
  ASSERT_EQ(Decode(b.Bytes(), &out), "");
  EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 2}));
}

TEST(WavFile, RefusesMalformedFilesWithTheFieldAtFault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Takes a generic callable, so a case can build its bytes inside the table.
  auto make = [](auto build) {
    WavBuilder b;
    build(b);
    return b.Bytes();
  };
  std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
       "not a RIFF/WAVE file"},
      {"8-bit", make([](WavBuilder& b) {
         b.Fmt(1, 1, 8000, 8);
         b.Data({0});
       }),
       "fmt chunk: 8 bits per sample, only 16-bit PCM is supported"},
      {"float", make([](WavBuilder& b) {
         // Both the tag and the bit depth are unsupported. The expected text names the tag, so the
         // tag has to be checked first.
         b.Fmt(3, 1, 8000, 32);
         b.Data({0, 0});
       }),
       "fmt chunk: format tag 3, only PCM (1) is supported"},
      {"surround", make([](WavBuilder& b) {
         b.Fmt(1, 6, 8000, 16);
         b.Data({0});
       }),
       "fmt chunk: 6 channels, only mono and stereo are supported"},
      {"zero rate", make([](WavBuilder& b) {
         b.Fmt(1, 1, 0, 16);
         b.Data({0});
       }),
       "fmt chunk: sample rate 0 Hz is out of range"},
      {"bad align", make([](WavBuilder& b) {
         // The explicit align of 2 contradicts 2 channels of 16 bits, which need 4.
         b.Fmt(1, 2, 8000, 16, 2);
         b.Data({0, 0});
       }),
       "fmt chunk: block align 2, expected 4"},
      {"short fmt", make([](WavBuilder& b) { b.Chunk("fmt ", 8); }),
       "fmt chunk: 8 bytes, expected at least 16"},
      {"data first", make([](WavBuilder& b) {
         b.Data({1});
         b.Fmt(1, 1, 8000, 16);
       }),
       "data chunk: comes before the fmt chunk"},
      {"truncated", make([](WavBuilder& b) {
         b.Fmt(1, 1, 8000, 16);
         // Two samples are 4 bytes, while the header claims 4000.
         b.Data({1, 2}, 4000);
       }),
       "data chunk: declares 4000 bytes but only 4 remain (truncated file)"},
      {"no samples", make([](WavBuilder& b) {
         b.Fmt(1, 1, 8000, 16);
         b.Data({});
       }),
       "data chunk: no samples"},
      {"no data", make([](WavBuilder& b) { b.Fmt(1, 1, 8000, 16); }), "no data chunk"},
      {"no fmt", make([](WavBuilder& b) { b.Chunk("LIST", 4); }), "no fmt chunk"},
      {"huge chunk", make([](WavBuilder& b) {
         b.Fmt(1, 1, 8000, 16);
         b.Id("LIST");
         // This size is the 32-bit maximum and odd, so adding the pad byte in 32 bits would wrap
         // to 0. The decoder must end its walk and report that it found no data chunk.
         b.U32(0xFFFFFFFF);
       }),
       "no data chunk"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.error) << c.what;
}

TEST(AudioClipLoad, LoadsAFileAndNamesTheClipAfterIt) {
  turf_test::TempDir dir("audio");
  engine::WavData wav;
  wav.sampleRate = 16000;
  // 8000 mono samples at 16000 Hz give the 0.5 s expected below.
  wav.samples.assign(8000, 1000);
  const auto path = WriteFile(dir, "coin_pickup.wav", engine::EncodeWav(wav));
  engine::AudioClipLoad load = engine::LoadAudioClip(path);
  ASSERT_TRUE(load.status.Ok()) << load.status.Message();
  ASSERT_TRUE(load.clip);
  EXPECT_EQ(load.clip->name(), "coin_pickup");
  EXPECT_EQ(load.clip->samples(), 8000);
  EXPECT_EQ(load.clip->frequency(), 16000);
  EXPECT_FLOAT_EQ(load.clip->length(), 0.5f);
}

TEST(AudioClipLoad, ErrorsNameTheFile) {
  turf_test::TempDir dir("audio");
  WavBuilder b;
  b.Fmt(1, 1, 8000, 24);
  b.Data({0, 0, 0});
  const auto bad = WriteFile(dir, "gunshot.wav", b.Bytes());
  const auto missing = (dir.path() / "nothing.wav").string();

  engine::AudioClipLoad badLoad = engine::LoadAudioClip(bad);
  EXPECT_FALSE(badLoad.clip);
  // The decoder's own text follows the "AUDIO:" prefix and the path, the same shape as the message
  // for a missing file.
  EXPECT_EQ(badLoad.status.Message(),
            "AUDIO: " + bad + ": fmt chunk: 24 bits per sample, only 16-bit PCM is supported");

  engine::AudioClipLoad missingLoad = engine::LoadAudioClip(missing);
  EXPECT_FALSE(missingLoad.clip);
  EXPECT_EQ(missingLoad.status.Message(), "AUDIO: " + missing + ": no such sound file");

  // A directory by the sound's name is not a sound either.
  engine::AudioClipLoad dirLoad = engine::LoadAudioClip(dir.path().string());
  EXPECT_FALSE(dirLoad.clip);
  EXPECT_FALSE(dirLoad.status.Ok());
}

}  // namespace
