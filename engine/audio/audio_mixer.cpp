/*
 * Mixes a fixed set of voices into interleaved stereo. Play picks a slot, fills in a Voice and
 * returns a handle; later calls resolve that handle through Find and do nothing, or return a
 * neutral value, when it is stale. Both Mix overloads and Advance go through MixLocked to
 * RunVoice, which moves the position and, given a buffer, adds samples. Find, PickSlot, RunVoice
 * and MixLocked expect mutex_ to be held by their caller; it is not recursive, so they must not
 * lock it again.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/platform/log.h"

namespace engine {
namespace {

// A handle is [mixer tag:16][generation:32][slot:16]. The tag keeps a handle
// from an earlier mixer (the audio system was reopened) from naming a voice of
// the new one.
constexpr int kSlotBits = 16;
constexpr int kTagShift = 48;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;

// The first mixer gets tag 0, so there the non-zero generation is what keeps the handle of slot 0
// from being null.
uint64_t NextMixerTag() {
  static std::atomic<uint32_t> counter{0};
  return counter.fetch_add(1) & 0xFFFFu;  // wraps after 65536 mixers
}
constexpr double kFixedOne = 4294967296.0;  // 2^32
constexpr float kSampleScale = 1.0f / 32768.0f;

// Non-finite designer or tween values leave the old value in place instead of
// poisoning the mix with NaNs.
bool Usable(double v) { return std::isfinite(v); }

}  // namespace

// voices_ is never resized afterwards, so slot numbers stay valid, and the ceiling of 4096 fits
// the 16 slot bits of a handle.
AudioMixer::AudioMixer(const AudioMixerDef& def)
    : voices_(static_cast<size_t>(std::clamp(def.maxVoices, 1, 4096))),
      sampleRate_(std::clamp(def.sampleRate, 8000, 384000)),
      tag_(NextMixerTag()),
      scratch_(static_cast<size_t>(kChunkFrames) * 2) {}

// The returned pointer may be used only while the caller still holds mutex_, since the output side
// can end the voice once it is released.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (!id || (id.value >> kTagShift) != tag_) return nullptr;
  const uint64_t slot = id.value & kSlotMask;
  if (slot >= voices_.size()) return nullptr;
  Voice& v = voices_[slot];
  if (v.generation != static_cast<uint32_t>(id.value >> kSlotBits))
    return nullptr;  // truncates the tag
  // An ended voice keeps its generation until the slot is reused, so the state has to be checked
  // as well.
  if (v.state != State::Playing && v.state != State::Paused) return nullptr;
  return &v;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

// The step combines pitch and rate conversion: a 22050 Hz clip on a 44100 Hz output at pitch 1
// moves half a frame per output frame, stored as 2147483648. A very small pitch can round to step
// 0, which holds the voice like pitch 0.
uint64_t AudioMixer::StepFor(const AudioClip& clip, float pitch) const {
  const double step = static_cast<double>(pitch) * clip.frequency() / sampleRate_ * kFixedOne;
  return static_cast<uint64_t>(std::llround(step));
}

// Free and ended slots are taken first. Otherwise a one-shot, even a paused one, is replaced; its
// old handle goes stale because Play raises the slot's generation.
int AudioMixer::PickSlot() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].state == State::Free || voices_[i].state == State::Ended) {
      return static_cast<int>(i);
    }
  }
  // Every voice is busy: the one-shot nearest its end is missed least.
  int best = -1;
  double bestLeft = std::numeric_limits<double>::max();
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (v.loop) continue;
    const double len = static_cast<double>(v.raw->samples()) * kFixedOne;
    // A held voice would never finish, so it gets half the largest double: it loses to voices that
    // are moving but still beats the starting bestLeft, and can be taken when nothing else is
    // left.
    const double left = v.step == 0 ? std::numeric_limits<double>::max() / 2
                                    : (len - static_cast<double>(v.position)) / static_cast<double>(v.step);
    // Both terms are in output frames. A voice with 100 frames left and a delay of 48000 therefore
    // ranks behind one with 40000 left and no delay.
    const double total = left + static_cast<double>(v.delayFrames);
    if (total < bestLeft) {
      bestLeft = total;
      best = static_cast<int>(i);
    }
  }
  return best;
}

VoiceId AudioMixer::Play(const VoiceDef& def) {
  // Refusing empty clips here guarantees at least one frame per voice, which SetTime needs for
  // frames - 1 and RunVoice for its modulo by the clip's end.
  if (!def.clip || def.clip->samples() <= 0) return {};
  std::lock_guard lock(mutex_);
  const int slot = PickSlot();
  if (slot < 0) {
    if (!warnedFull_) {
      LogWarning("AUDIO: all " + std::to_string(voices_.size()) + " voices are looping; '" +
                 EscapeForLog(def.clip->name()) + "' not played");
      warnedFull_ = true;
    }
    return {};
  }
  Voice& v = voices_[static_cast<size_t>(slot)];
  v.clip = def.clip;  // drops the previous clip here, on the game thread
  v.raw = v.clip.get();
  v.volume = Usable(def.volume) ? std::clamp(def.volume, 0.0f, 1.0f) : 1.0f;
  v.pitch = Usable(def.pitch) ? std::clamp(def.pitch, 0.0f, kMaxPitch) : 1.0f;
  v.step = StepFor(*v.raw, v.pitch);
  v.loop = def.loop;
  // The delay is counted in output frames, unlike the start position, which is in clip frames: 0.5
  // s at 48000 Hz waits 24000 frames whatever the clip's rate or pitch.
  v.delayFrames =
      Usable(def.delay) && def.delay > 0 ? std::llround(def.delay * sampleRate_) : int64_t{0};
  double start = Usable(def.startTime) ? std::max(0.0, def.startTime) : 0.0;
  const auto frames = static_cast<uint64_t>(v.raw->samples());
  uint64_t pos = static_cast<uint64_t>(start * v.raw->frequency() * kFixedOne);
  // A start at or past the end falls back to the beginning, so 3 s into a 2 s clip starts at 0.
  // RunVoice subtracts the position from the end in unsigned arithmetic and needs it to be
  // smaller.
  if (pos >= (frames << 32)) pos = 0;
  v.position = pos;
  v.state = State::Playing;
  // Generations start at 1, so no live voice ever has the zero handle.
  if (++v.generation == 0) v.generation = 1;
  // Tag 2, generation 3 and slot 5 give 0x0002000000030005.
  return VoiceId{(tag_ << kTagShift) | (static_cast<uint64_t>(v.generation) << kSlotBits) |
                 static_cast<uint64_t>(slot)};
}

// The generation stays as it is: the Free state already makes Find refuse the handle, and the next
// Play in this slot raises it.
void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->state = State::Free;
    v->clip.reset();
    v->raw = nullptr;
  }
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    v.state = State::Free;
    v.clip.reset();
    v.raw = nullptr;
  }
}

// Position and remaining delay are kept, because MixLocked passes over voices that are not
// Playing.
void AudioMixer::Pause(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->state = State::Paused;
}

void AudioMixer::Resume(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->state = State::Playing;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->state == State::Playing;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->state == State::Paused;
}

bool AudioMixer::IsAlive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  if (!Usable(volume)) return;
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  if (!Usable(pitch)) return;
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->pitch = std::clamp(pitch, 0.0f, kMaxPitch);
    // RunVoice reads the step and not the pitch, so the two must change together.
    v->step = StepFor(*v->raw, v->pitch);
  }
}

// Turning the loop off lets the current pass play out; the voice then ends at the clip's end.
void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

double AudioMixer::Time(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  if (!v) return 0.0;
  return static_cast<double>(v->position) / kFixedOne / v->raw->frequency();
}

int64_t AudioMixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? static_cast<int64_t>(v->position >> 32) : 0;
}

void AudioMixer::SetTime(VoiceId id, double seconds) {
  if (!Usable(seconds)) return;
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  const auto frames = static_cast<uint64_t>(v->raw->samples());
  const double clamped =
      std::clamp(seconds, 0.0, static_cast<double>(frames) / v->raw->frequency());
  uint64_t pos = static_cast<uint64_t>(clamped * v->raw->frequency() * kFixedOne);
  // Setting the time to the very end leaves the last frame to play, as a seek
  // should not end the voice by itself.
  const uint64_t last = (frames - 1) << 32;
  v->position = std::min(pos, last);
}

double AudioMixer::DelayLeft(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? static_cast<double>(v->delayFrames) / sampleRate_ : 0.0;
}

void AudioMixer::SetMasterVolume(float volume) {
  if (!Usable(volume)) return;
  std::lock_guard lock(mutex_);
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioMixer::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

int AudioMixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += (v.state == State::Playing || v.state == State::Paused);
  return n;
}

// PickSlot also accepts ended slots, so a late call delays only the release of clips, not the
// reuse of voices.
void AudioMixer::ReleaseEnded() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.state == State::Ended) {
      v.state = State::Free;
      v.clip.reset();
      v.raw = nullptr;
    }
  }
}

// Splits the block into stretches of delay, playback and loop wrap until the frames are used up or
// the voice ends or is held. Samples are added to `out`, so the caller must clear it first.
void AudioMixer::RunVoice(Voice& v, float* out, int64_t frames, float master) {
  const AudioClip& clip = *v.raw;
  const auto clipFrames = static_cast<uint64_t>(clip.samples());
  const uint64_t end = clipFrames << 32;
  const int16_t* data = clip.data();
  const bool stereo = clip.channels() == 2;
  const float gain = v.volume * master * kSampleScale;

  while (frames > 0) {
    // A delay can end inside a block: with 300 frames left in a block of 512, the first 300 stay
    // silent and the remaining 212 play.
    if (v.delayFrames > 0) {
      const int64_t wait = std::min(v.delayFrames, frames);
      v.delayFrames -= wait;
      frames -= wait;
      if (out) out += wait * 2;
      continue;
    }
    if (v.step == 0) return;  // pitch 0 holds the voice where it is
    // Whole output frames before the position passes the end of the clip.
    const uint64_t toEnd = (end - v.position + v.step - 1) / v.step;
    const int64_t run =
        static_cast<int64_t>(std::min<uint64_t>(toEnd, static_cast<uint64_t>(frames)));
    if (out) {
      for (int64_t i = 0; i < run; ++i) {
        const uint64_t index = v.position >> 32;
        // The low 32 bits are the way to the next sample: a fraction of 0.25 between 100 and 200
        // gives 125.
        const float frac = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The sample after the last one is the first when looping, else the
        // last again, so an ending voice does not click down to zero early.
        const uint64_t next = index + 1 < clipFrames ? index + 1 : (v.loop ? 0 : index);
        if (stereo) {
          const float l0 = data[index * 2], l1 = data[next * 2];
          const float r0 = data[index * 2 + 1], r1 = data[next * 2 + 1];
          out[0] += (l0 + (l1 - l0) * frac) * gain;
          out[1] += (r0 + (r1 - r0) * frac) * gain;
        } else {
          const float s0 = data[index], s1 = data[next];
          const float s = (s0 + (s1 - s0) * frac) * gain;
          out[0] += s;
          out[1] += s;
        }
        out += 2;
        v.position += v.step;
      }
    } else {
      // One multiplication gives the same integer as the repeated additions above, which keeps
      // Advance and Mix in step.
      v.position += v.step * static_cast<uint64_t>(run);
    }
    frames -= run;
    if (v.position >= end) {
      if (v.loop) {
        // The modulo keeps the overshoot, so loops do not drift. It also covers steps longer than
        // the clip: position 1 plus step 3 in a 2-frame clip is 4, which wraps to 0.
        v.position %= end;
      } else {
        v.state = State::Ended;  // the clip reference stays until ReleaseEnded
        return;
      }
    }
  }
}

void AudioMixer::MixLocked(float* out, int64_t frames) {
  // Clearing comes before the pause check, so that a paused mixer outputs silence and not the
  // buffer's old contents.
  if (out) std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
  if (paused_) return;
  for (Voice& v : voices_) {
    if (v.state == State::Playing) RunVoice(v, out, frames, masterVolume_);
  }
}

void AudioMixer::Mix(std::span<float> stereo) {
  std::lock_guard lock(mutex_);
  MixLocked(stereo.data(), static_cast<int64_t>(stereo.size() / 2));
}

// Works through scratch_ in chunks, so 1200 frames go as 512, 512 and 176. The lock is held across
// all of them, so no voice change can fall between two chunks.
void AudioMixer::Mix(std::span<int16_t> stereo) {
  std::lock_guard lock(mutex_);
  const auto total = static_cast<int64_t>(stereo.size() / 2);
  int16_t* out = stereo.data();
  for (int64_t done = 0; done < total;) {
    const int64_t n = std::min<int64_t>(kChunkFrames, total - done);
    MixLocked(scratch_.data(), n);
    for (int64_t i = 0; i < n * 2; ++i) {
      // Several voices can add up to more than full scale; without the clamp the conversion to 16
      // bits could go out of range.
      const float s = std::clamp(scratch_[static_cast<size_t>(i)], -1.0f, 1.0f);
      *out++ = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    done += n;
  }
}

void AudioMixer::Advance(int64_t frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  MixLocked(nullptr, frames);
}

}  // namespace engine
