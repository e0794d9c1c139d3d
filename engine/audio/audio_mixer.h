#pragma once
// AudioMixer: a fixed pool of voices mixed to stereo at the output's rate.
//
// Two threads meet here. The game thread starts, stops and changes voices; the
// output (the SDL device callback, or the silent output on the game thread)
// pulls samples with Mix or moves time on with Advance. One mutex guards the
// voice pool; the pulling side never allocates and never drops the last
// reference to a clip (ended voices keep theirs until ReleaseEnded runs on the
// game thread), so a clip is never freed inside the device callback.
//
// Positions are 32.32 fixed-point frames, so mixing n frames and advancing by n
// frames leave a voice in exactly the same state: the silent output behaves like
// a device, sample for sample.
//
// Known limits: no 3D placement or panning; pitch below 0 is not played
// backwards but clamped to 0, which holds the voice where it is.
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// A voice handle. 0 means none, so a zeroed handle is null; a handle goes stale
// (every call on it does nothing) once its voice ends or is stopped.
struct VoiceId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(VoiceId, VoiceId) = default;
};

struct VoiceDef {
  AudioClipPtr clip;
  float volume = 1.0f;  ///< [0..1]
  float pitch = 1.0f;   ///< [0..3] playback speed; 2 plays an octave up in half the time
  bool loop = false;
  double delay = 0.0;      ///< [s] [>=0] silence before the first sample
  double startTime = 0.0;  ///< [s] [0..clip length) where in the clip to begin
};

struct AudioMixerDef {
  int sampleRate = 48000;  ///< [Hz] [8000..384000] output rate
  int maxVoices = 64;      ///< [1..4096] voices sounding at once
};

class AudioMixer {
 public:
  static constexpr float kMaxPitch = 3.0f;

  explicit AudioMixer(const AudioMixerDef& def = {});
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // --- game thread -------------------------------------------------------
  // Starts a voice; null without a clip. When every voice is busy the one-shot
  // closest to its end gives way; if all of them loop, the new voice is refused.
  VoiceId Play(const VoiceDef& def);
  void Stop(VoiceId id);
  void StopAll();
  void Pause(VoiceId id);
  void Resume(VoiceId id);

  // Started and not yet ended or stopped; true while waiting out its delay and
  // while the whole mixer is paused, false while the voice itself is paused.
  bool IsPlaying(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Playing or paused.
  bool IsAlive(VoiceId id) const;

  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  // Position in the clip: seconds at the clip's own rate, and whole frames.
  double Time(VoiceId id) const;
  int64_t Position(VoiceId id) const;
  void SetTime(VoiceId id, double seconds);
  // Seconds of silence left before a delayed voice starts.
  double DelayLeft(VoiceId id) const;

  // Scales every voice. [0..1]
  void SetMasterVolume(float volume);
  float MasterVolume() const;
  // Holds every voice where it is and outputs silence.
  void SetPaused(bool paused);
  bool Paused() const;

  int SampleRate() const { return sampleRate_; }
  int MaxVoices() const { return static_cast<int>(voices_.size()); }
  int ActiveVoices() const;

  // Drops the clip references of voices that ended on the mixing side.
  void ReleaseEnded();

  // --- output side (device callback or silent output) ----------------------
  // Writes `stereo.size() / 2` interleaved frames, replacing what was there.
  void Mix(std::span<float> stereo);
  void Mix(std::span<int16_t> stereo);
  // Moves every voice on by `frames` exactly as mixing them would.
  void Advance(int64_t frames);

 private:
  enum class State : uint8_t { Free, Playing, Paused, Ended };
  struct Voice {
    AudioClipPtr clip;               // owner; released on the game thread only
    const AudioClip* raw = nullptr;  // what the mixing side reads
    uint64_t position = 0;           // 32.32 fixed-point frames into the clip
    uint64_t step = 0;               // 32.32 frames of clip per output frame
    int64_t delayFrames = 0;         // output frames of silence left
    float volume = 1.0f;
    float pitch = 1.0f;
    uint32_t generation = 0;
    State state = State::Free;
    bool loop = false;
  };
  static constexpr int kChunkFrames = 512;

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int PickSlot();
  uint64_t StepFor(const AudioClip& clip, float pitch) const;
  // Shared by Mix and Advance; `out` null means advance only.
  void RunVoice(Voice& v, float* out, int64_t frames, float master);
  void MixLocked(float* out, int64_t frames);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int sampleRate_;
  uint64_t tag_;  // this mixer's mark in every handle it gives out
  float masterVolume_ = 1.0f;
  bool paused_ = false;
  bool warnedFull_ = false;
  std::vector<float> scratch_;  // for 16-bit output, sized once
};

}  // namespace engine
