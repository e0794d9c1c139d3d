#pragma once
// AudioClip: a decoded sound held in memory as 16-bit PCM, shared by every
// voice that plays it. Clips are immutable once loaded, so the mixer thread
// reads them without locking.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/status.h"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }    ///< [1 or 2]
  int frequency() const { return frequency_; }  ///< [Hz]
  // Frames (one sample per channel) in the clip.
  int64_t samples() const { return frames_; }
  // Length in seconds at normal pitch.
  float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
  const int16_t* data() const { return data_.data(); }

 private:
  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  std::vector<int16_t> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

struct AudioClipLoad {
  AudioClipPtr clip;      // null on failure
  PlatformStatus status;  // "AUDIO: <file>: <reason>" on failure
};

// Reads a 16-bit PCM WAV file. Never throws; a missing or malformed file gives
// a null clip and one error line naming the file.
AudioClipLoad LoadAudioClip(const std::string& path);

}  // namespace engine
