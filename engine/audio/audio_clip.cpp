/*
 * Turns a WAV file into an immutable clip, or into an error status naming the file. LoadAudioClip
 * checks the file's kind and size, reads it, decodes it and moves the samples into the clip; the
 * first step that fails ends the load.
 */
#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <system_error>

#include "engine/audio/wav_file.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

namespace engine {

// frames_ is computed before data_ takes the vector over, which relies on the members' declaration
// order. The division drops an incomplete last frame: 7 stereo samples give 3 frames.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      frames_(static_cast<int64_t>(samples.size()) / channels_),
      data_(std::move(samples)) {}

AudioClipLoad LoadAudioClip(const std::string& path) {
  const std::string shown = EscapeForLog(path, 200);
  auto fail = [&](const std::string& reason) {
    return AudioClipLoad{nullptr, PlatformStatus::Error("AUDIO: " + shown + ": " + reason)};
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("no such sound file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read: " + ec.message());
  // Our longest sound is the music loop, well under a megabyte; anything far
  // larger is not a sound of ours and would only eat memory.
  constexpr uintmax_t kMaxBytes = 64u << 20;
  // Checked before reading, so an oversized file costs no buffer.
  if (size > kMaxBytes) return fail("file is larger than 64 MiB");
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!ReadWholeFile(path, bytes, readError, kMaxBytes)) return fail("cannot read: " + readError);

  WavData wav;
  std::string error;
  if (!DecodeWav(bytes, wav, error)) return fail(error);
  const std::string name = std::filesystem::path(path).stem().string();
  auto clip =
      std::make_shared<const AudioClip>(name, wav.channels, wav.sampleRate, std::move(wav.samples));
  return AudioClipLoad{std::move(clip), PlatformStatus()};
}

}  // namespace engine
