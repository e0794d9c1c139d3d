/*
 * Checks the audio mixer: how voices start, advance, pause, loop, end and give up their slots, and
 * what samples they add up to. Time moves in two ways: Mix() renders samples and moves the voices
 * on, while Advance() moves them without sound. SilentRig drives a mixer through the silent output
 * with frame times in seconds, so those tests need no audio device. Most clips hold one constant
 * value, which makes the expected level simple arithmetic whatever the position.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/platform/log.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioMixer;
using engine::VoiceDef;
using engine::VoiceId;

// A low, round rate keeps positions easy to follow: 0.1 s is 800 sample frames.
constexpr int kRate = 8000;
constexpr double kFrame = 1.0 / 60.0;

// The default value 16384 is half of full scale, so it mixes to 0.5 at volume 1. The name "tone"
// reappears in the log line about a refused voice.
AudioClipPtr ConstantClip(double seconds, int16_t value = 16384, int rate = kRate) {
  const auto frames = static_cast<size_t>(std::llround(seconds * rate));
  return std::make_shared<const AudioClip>("tone", 1, rate, std::vector<int16_t>(frames, value));
}

// A mixer fed by the silent output, stepped like headless frames.
struct SilentRig {
  AudioMixer mixer{{.sampleRate = kRate, .maxVoices = 8}};
  // Declared after the mixer, so it is destroyed first and does not outlive the mixer it was
  // started with.
  std::unique_ptr<engine::AudioOutput> output = engine::MakeSilentAudioOutput(kRate);
  double elapsed = 0;

  SilentRig() { output->Start(&mixer); }
  void Run(double seconds) {
    // Rounds to whole frames, so the time that passes can differ from `seconds` by up to half a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      output->Update(kFrame);
      elapsed += kFrame;
    }
  }
  // Seconds of headless frames until the voice stops playing (capped).
  double RunUntilEnded(VoiceId id, double cap = 5.0) {
    // The answer is a whole number of frames, so it can exceed the true end by almost one. A
    // paused voice does not count as playing and ends the wait at once.
    const double start = elapsed;
    while (mixer.IsPlaying(id) && elapsed - start < cap) Run(kFrame);
    return elapsed - start;
  }
};

TEST(SilentMixer, VoicesEndLoopAndStretchWithPitch) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    double clipSeconds;
    // Clip length divided by pitch: 1.0 s at pitch 1.25 ends after 0.8 s.
    double expectedEnd;  // seconds; 0 means it must still play at the cap
  };
  const Case cases[] = {
      {"plain clip ends after its length", 1.0f, false, 0.5, 0.5},
      {"pitch 2 halves the length", 2.0f, false, 0.5, 0.25},
      {"pitch 0.5 doubles it", 0.5f, false, 0.5, 1.0},
      {"odd pitch", 1.25f, false, 1.0, 0.8},
      {"a loop continues", 1.0f, true, 0.5, 0.0},
      {"pitch 0 holds the voice", 0.0f, false, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    SilentRig rig;
    VoiceId id =
        rig.mixer.Play({.clip = ConstantClip(c.clipSeconds), .pitch = c.pitch, .loop = c.loop});
    ASSERT_TRUE(id) << c.what;
    const double ended = rig.RunUntilEnded(id, 3.0);
    if (c.expectedEnd == 0.0) {
      EXPECT_TRUE(rig.mixer.IsPlaying(id)) << c.what;
    } else {
      // An end is noticed only on a frame boundary, so one frame of error is allowed, plus a
      // little for rounding.
      EXPECT_NEAR(ended, c.expectedEnd, kFrame * 1.01) << c.what;
      // A voice that reached its end is no longer alive, whereas a paused one is.
      EXPECT_FALSE(rig.mixer.IsAlive(id)) << c.what;
    }
  }
}

TEST(SilentMixer, ALoopWrapsItsTime) {
  SilentRig rig;
  VoiceId id = rig.mixer.Play({.clip = ConstantClip(0.5), .loop = true});
  rig.output->Update(1.2);
  // 1.2 s is two passes of 0.5 s and 0.2 s of the third.
  EXPECT_NEAR(rig.mixer.Time(id), 0.2, 1e-3);
  // Turning the loop off lets it end at the end of the current pass.
  rig.mixer.SetLoop(id, false);
  // Brings the voice to 0.49 s, just short of the end; the next 0.02 s carries it past.
  rig.output->Update(0.29);
  EXPECT_TRUE(rig.mixer.IsPlaying(id));
  rig.output->Update(0.02);
  EXPECT_FALSE(rig.mixer.IsPlaying(id));
}

TEST(SilentMixer, PauseHoldsThePosition) {
  SilentRig rig;
  VoiceId id = rig.mixer.Play({.clip = ConstantClip(0.5)});
  rig.output->Update(0.1);
  rig.mixer.Pause(id);
  const int64_t held = rig.mixer.Position(id);
  EXPECT_EQ(held, 800);
  // Four times the clip's length, so a voice that kept moving would have ended.
  rig.output->Update(2.0);
  EXPECT_EQ(rig.mixer.Position(id), held);
  EXPECT_FALSE(rig.mixer.IsPlaying(id));
  EXPECT_TRUE(rig.mixer.IsPaused(id));
  EXPECT_TRUE(rig.mixer.IsAlive(id));
  rig.mixer.Resume(id);
  EXPECT_NEAR(rig.RunUntilEnded(id), 0.4, kFrame * 1.01);
}

TEST(SilentMixer, DelayWaitsBeforeTheFirstSample) {
  SilentRig rig;
  VoiceId id = rig.mixer.Play({.clip = ConstantClip(0.5), .delay = 0.3});
  rig.output->Update(0.2);
  EXPECT_TRUE(rig.mixer.IsPlaying(id));  // scheduled counts as playing
  EXPECT_EQ(rig.mixer.Position(id), 0);
  EXPECT_NEAR(rig.mixer.DelayLeft(id), 0.1, 1e-9);
  // A paused voice holds its delay too.
  rig.mixer.Pause(id);
  rig.output->Update(1.0);
  EXPECT_NEAR(rig.mixer.DelayLeft(id), 0.1, 1e-9);
  rig.mixer.Resume(id);
  // 0.1 s of delay is left, then the 0.5 s clip.
  EXPECT_NEAR(rig.RunUntilEnded(id), 0.6, kFrame * 1.01);
}

TEST(SilentMixer, GlobalPauseHoldsEveryVoiceAndSilencesTheMix) {
  SilentRig rig;
  VoiceId a = rig.mixer.Play({.clip = ConstantClip(0.5)});
  VoiceId b = rig.mixer.Play({.clip = ConstantClip(0.5), .delay = 0.2});
  rig.output->Update(0.1);
  rig.mixer.SetPaused(true);
  rig.output->Update(3.0);
  EXPECT_EQ(rig.mixer.Position(a), 800);
  EXPECT_NEAR(rig.mixer.DelayLeft(b), 0.1, 1e-9);
  // The pause of the whole mixer leaves IsPlaying true, unlike Pause() on a single voice.
  EXPECT_TRUE(rig.mixer.IsPlaying(a));
  // Filled with ones so that the zeros below must have been written by Mix().
  std::vector<float> out(64, 1.0f);
  rig.mixer.Mix(out);
  for (float s : out) EXPECT_EQ(s, 0.0f);
  rig.mixer.SetPaused(false);
  rig.output->Update(0.1);
  EXPECT_EQ(rig.mixer.Position(a), 1600);
}

TEST(SilentMixer, FramesOfOneSixtiethAddUpToWholeSeconds) {
  SilentRig rig;
  VoiceId id = rig.mixer.Play({.clip = ConstantClip(10.0)});
  for (int i = 0; i < 180; ++i) rig.output->Update(kFrame);
  // A frame is 133.33 samples at this rate, so the mixer has to carry the fraction over. Dropping
  // it would give 180 * 133 = 23940, not 24000.
  EXPECT_EQ(rig.mixer.Position(id), 3 * kRate);
}

// The silent output must leave voices exactly where a device would.
TEST(AudioMixer, MixingAndAdvancingLeaveIdenticalState) {
  // The clip's rate is half the mixer's, so these voices step by uneven fractions of a sample.
  // That is where two separate ways of counting would drift apart.
  AudioMixer mixed({.sampleRate = 44100});
  AudioMixer advanced({.sampleRate = 44100});
  auto clip = ConstantClip(0.37, 1000, 22050);
  const VoiceDef defs[] = {
      {.clip = clip, .pitch = 1.37f, .loop = true},
      {.clip = clip, .pitch = 0.91f, .delay = 0.05},
      {.clip = clip, .pitch = 2.9f},
  };
  std::vector<VoiceId> a, b;
  for (const VoiceDef& d : defs) {
    a.push_back(mixed.Play(d));
    b.push_back(advanced.Play(d));
  }
  // Two samples per frame, for the largest chunk below.
  std::vector<float> buffer(2 * 1500);
  // Uneven sizes make loop wraps, ends and the delay fall inside chunks as well as between them.
  // Ten rounds come to 72,720 frames, about 1.65 s, longer than either one-shot needs.
  const int chunks[] = {1, 512, 733, 1500, 3, 1024, 1499, 800, 1200};
  for (int round = 0; round < 10; ++round) {
    for (int n : chunks) {
      mixed.Mix(std::span<float>(buffer.data(), static_cast<size_t>(n) * 2));
      advanced.Advance(n);
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(mixed.IsPlaying(a[i]), advanced.IsPlaying(b[i])) << "voice " << i;
        // Compared exactly, not within a tolerance: Mix and Advance must arrive at the same
        // numbers.
        ASSERT_EQ(mixed.Time(a[i]), advanced.Time(b[i])) << "voice " << i;
        ASSERT_EQ(mixed.DelayLeft(a[i]), advanced.DelayLeft(b[i])) << "voice " << i;
      }
    }
  }
  EXPECT_TRUE(mixed.IsPlaying(a[0]));
  // Confirms that the run was long enough to cover a delayed voice's end.
  EXPECT_FALSE(mixed.IsPlaying(a[1]));
}

TEST(AudioMixer, MixScalesByVoiceAndMasterVolume) {
  AudioMixer mixer({.sampleRate = kRate});
  auto mono = ConstantClip(1.0, 16384);
  std::vector<int16_t> lr;
  for (int i = 0; i < 100; ++i) lr.insert(lr.end(), {8192, -16384});
  auto stereo = std::make_shared<const AudioClip>("lr", 2, kRate, lr);
  mixer.Play({.clip = mono, .volume = 0.5f});
  mixer.Play({.clip = stereo});
  mixer.SetMasterVolume(0.5f);
  std::vector<float> out(2 * 16);
  mixer.Mix(out);
  for (size_t i = 0; i < out.size(); i += 2) {
    // The mono clip gives 0.5 * 0.5 = 0.25 on both sides and the stereo clip 0.25 left and -0.5
    // right. The master volume then halves the sum.
    EXPECT_FLOAT_EQ(out[i], (0.25f + 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(out[i + 1], (0.25f - 0.5f) * 0.5f);
  }
}

TEST(AudioMixer, ResamplesBetweenSamples) {
  AudioMixer mixer({.sampleRate = kRate});
  std::vector<int16_t> ramp;
  for (int i = 0; i < 64; ++i) ramp.push_back(static_cast<int16_t>(i * 512));
  mixer.Play({.clip = std::make_shared<const AudioClip>("ramp", 1, kRate, ramp), .pitch = 0.5f});
  std::vector<float> out(2 * 8);
  mixer.Mix(out);
  // At pitch 0.5 each output frame moves half a source sample, so the odd ones fall between two
  // values. Frame 1 lies midway between 0 and 512, at 256.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i * 2], i * 256 / 32768.0f, 1e-6) << i;
}

TEST(AudioMixer, SixteenBitOutputClipsInsteadOfWrapping) {
  AudioMixer mixer({.sampleRate = kRate});
  mixer.Play({.clip = ConstantClip(1.0, 30000)});
  mixer.Play({.clip = ConstantClip(1.0, 30000)});
  // Its delay is far longer than the 1300 frames mixed, so it must add nothing; if it did, the sum
  // would fall back to 30000.
  mixer.Play({.clip = ConstantClip(1.0, -30000), .delay = 1.0});
  // Longer than one internal chunk, to cover the chunk seams.
  std::vector<int16_t> out(2 * 1300);
  mixer.Mix(out);
  // The two voices sum to 60000, which would wrap to -5536 in 16 bits.
  for (int16_t s : out) ASSERT_EQ(s, 32767);
}

TEST(AudioMixer, HandlesGoStaleAndNeverReachAReusedVoice) {
  // With a single voice, the second Play has to reuse the first one's slot.
  AudioMixer mixer({.sampleRate = kRate, .maxVoices = 1});
  EXPECT_FALSE(mixer.IsPlaying(VoiceId{}));
  EXPECT_FALSE(mixer.Play({}));  // no clip
  VoiceId first = mixer.Play({.clip = ConstantClip(0.1)});
  mixer.Advance(800);
  EXPECT_FALSE(mixer.IsPlaying(first));
  // Hands the ended voice's slot back to the pool before the next Play.
  mixer.ReleaseEnded();
  VoiceId second = mixer.Play({.clip = ConstantClip(1.0), .volume = 0.25f});
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // Both calls use the stale handle and must do nothing. The level below, 0.5 * 0.25 = 0.125,
  // shows that the second voice kept its own volume.
  mixer.SetVolume(first, 1.0f);
  mixer.Stop(first);
  EXPECT_TRUE(mixer.IsPlaying(second));
  std::vector<float> out(2);
  mixer.Mix(out);
  EXPECT_FLOAT_EQ(out[0], 0.125f);
  mixer.Stop(second);
  EXPECT_FALSE(mixer.IsAlive(second));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixer, AFullPoolGivesUpTheOneShotNearestItsEnd) {
  engine::LogCapture log;
  AudioMixer mixer({.sampleRate = kRate, .maxVoices = 2});
  VoiceId longShot = mixer.Play({.clip = ConstantClip(2.0)});
  VoiceId shortShot = mixer.Play({.clip = ConstantClip(0.5)});
  // The pool is full, and the 0.5 s voice has the least left to play, so it makes way while the 2
  // s one stays.
  VoiceId third = mixer.Play({.clip = ConstantClip(1.0)});
  ASSERT_TRUE(third);
  EXPECT_TRUE(mixer.IsPlaying(longShot));
  EXPECT_FALSE(mixer.IsPlaying(shortShot));

  AudioMixer loops({.sampleRate = kRate, .maxVoices = 1});
  ASSERT_TRUE(loops.Play({.clip = ConstantClip(1.0), .loop = true}));
  // A looping voice has no end to be near, so it is not given up and the new sound is refused. Two
  // refusals leave one log line.
  EXPECT_FALSE(loops.Play({.clip = ConstantClip(1.0)}));
  EXPECT_FALSE(loops.Play({.clip = ConstantClip(1.0)}));
  EXPECT_EQ(log.Count("AUDIO: all 1 voices are looping; 'tone' not played"), 1u);
}

TEST(AudioMixer, OutOfRangeValuesAreClampedOrIgnored) {
  AudioMixer mixer({.sampleRate = kRate});
  VoiceId id = mixer.Play({.clip = ConstantClip(3.0), .volume = 7.0f, .pitch = 10.0f});
  mixer.Advance(800);
  EXPECT_NEAR(mixer.Time(id), 0.3, 1e-6);  // pitch capped at 3
  // Values that are not finite must leave the pitch and volumes usable: the next 0.1 s still moves
  // the clip by 0.3 s.
  mixer.SetPitch(id, std::nanf(""));
  mixer.SetVolume(id, INFINITY);
  mixer.SetMasterVolume(std::nanf(""));
  mixer.Advance(800);
  EXPECT_NEAR(mixer.Time(id), 0.6, 1e-6);
  std::vector<float> out(2);
  mixer.Mix(out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);  // volume capped at 1, master untouched
}

TEST(AudioMixer, SeeksWithinTheClip) {
  AudioMixer mixer({.sampleRate = kRate});
  VoiceId id = mixer.Play({.clip = ConstantClip(1.0), .startTime = 0.25});
  // 0.25 s at 8000 frames per second.
  EXPECT_EQ(mixer.Position(id), 2000);
  mixer.SetTime(id, 0.75);
  EXPECT_EQ(mixer.Position(id), 6000);
  mixer.SetTime(id, 5.0);  // past the end: the last frame is left to play
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

}  // namespace
