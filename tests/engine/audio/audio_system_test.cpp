/*
 * Checks how AudioSystem finds and caches clips, and how it falls back to silent output when there
 * is no device. Clips are small WAV files written into a temporary folder that serves as the clip
 * root. The system is static, so the fixture closes it, empties the clip cache and sets the root
 * before each test, then undoes this afterwards. Playback is moved on by calling Update with a
 * time step, without a Runtime.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/platform/log.h"
#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "sounds");
    engine::AudioSystem::Close();
    engine::AudioSystem::UnloadClips();
    engine::AudioSystem::SetClipRoot(dir_.string());
  }
  // The master volume and the pause are put back by hand because the mixer's settings outlive an
  // Open, as the headless test requires. Otherwise a volume of 0 would carry over into later
  // tests.
  void TearDown() override {
    engine::AudioSystem::Close();
    engine::AudioSystem::UnloadClips();
    engine::AudioSystem::SetClipRoot("");
    engine::AudioSystem::Mixer().SetMasterVolume(1.0f);
    engine::AudioSystem::Mixer().SetPaused(false);
  }
  // The folder part of the relative path must already exist; SetUp creates "sounds". The sample
  // count is cut to a whole number, so 0.25 s at 22050 Hz gives 5512 samples.
  void WriteClip(const std::string& relative, double seconds, int rate = 22050) {
    engine::WavData wav;
    wav.sampleRate = rate;
    wav.samples.assign(static_cast<size_t>(seconds * rate), 2000);
    const auto bytes = engine::EncodeWav(wav);
    turf_test::WriteAll(dir_ / relative, std::string(bytes.begin(), bytes.end()));
  }
  turf_test::TempDir tmp_{"audio"};
  // Refers to the path inside tmp_, so tmp_ must stay declared before it.
  const fs::path& dir_ = tmp_.path();
};

TEST_F(AudioSystemTest, LoadsClipsOnceFromTheRoot) {
  WriteClip("sounds/coin.wav", 0.2);
  engine::AudioClipPtr a = engine::AudioSystem::LoadClip("sounds/coin.wav");
  ASSERT_TRUE(a);
  // Compares pointers: the second load must return the same clip object, not an equal copy.
  EXPECT_EQ(engine::AudioSystem::LoadClip("sounds/coin.wav"), a);
  EXPECT_EQ(engine::AudioSystem::LoadClip((dir_ / "sounds/coin.wav").string())->samples(),
            a->samples());
}

TEST_F(AudioSystemTest, ABrokenClipLogsOneErrorNamingItsFile) {
  engine::LogCapture log;
  EXPECT_FALSE(engine::AudioSystem::LoadClip("sounds/missing.wav"));
  // The second try fails as well but must add no log line, so a clip missing at every shot does
  // not flood the log.
  EXPECT_FALSE(engine::AudioSystem::LoadClip("sounds/missing.wav"));
  const auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "AUDIO: " + (dir_ / "sounds/missing.wav").string() + ": no such sound file");
}

TEST_F(AudioSystemTest, HeadlessRunsSilentOnRealTime) {
  engine::AudioSystem::Mixer().SetMasterVolume(0.0f);  // the sounds switch, set before opening
  EXPECT_FALSE(
      engine::AudioSystem::Open({.headless = true, .device = {}, .silentSampleRate = 22050}));
  EXPECT_FALSE(engine::AudioSystem::HasDevice());
  EXPECT_EQ(engine::AudioSystem::SampleRate(), 22050);
  // Opening must keep the volume that was set beforehand.
  EXPECT_EQ(engine::AudioSystem::Mixer().MasterVolume(), 0.0f);

  WriteClip("sounds/shot.wav", 0.25);
  engine::AudioMixer& mixer = engine::AudioSystem::Mixer();
  engine::VoiceId id = mixer.Play({.clip = engine::AudioSystem::LoadClip("sounds/shot.wav")});
  // One update covers 367.5 samples at 22050 Hz. 14 updates reach 5145 of the clip's 5512, and the
  // 15th passes the end.
  for (int i = 0; i < 14; ++i) engine::AudioSystem::Update(1.0f / 60.0f);
  EXPECT_TRUE(mixer.IsPlaying(id));
  engine::AudioSystem::Update(1.0f / 60.0f);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// The device comes from whoever opens the system (the app passes the window
// platform's): headless never asks for one, a failed device is one info line
// and the silent output.
TEST_F(AudioSystemTest, TheDeviceOpenerIsAskedOnlyOffHeadlessAndMayFail) {
  int asked = 0;
  // Fails the way an opener reports failure: it fills in the error and returns null. The count
  // shows whether it was asked at all.
  engine::AudioDeviceOpener failing = [&](const engine::AudioDeviceDef& def, std::string& error) {
    ++asked;
    EXPECT_EQ(def.sampleRate, 44100);
    error = "AUDIO: no playback device: none here";
    return std::unique_ptr<engine::AudioOutput>();
  };
  EXPECT_FALSE(engine::AudioSystem::Open(
      {.headless = true, .device = {.sampleRate = 44100}, .openDevice = failing}));
  EXPECT_EQ(asked, 0);

  engine::LogCapture log;
  EXPECT_FALSE(engine::AudioSystem::Open({.headless = false,
                                          .device = {.sampleRate = 44100},
                                          .silentSampleRate = 16000,
                                          .openDevice = failing}));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(engine::AudioSystem::HasDevice());
  // The silent output takes silentSampleRate, not the 44100 Hz that was wanted from the device.
  EXPECT_EQ(engine::AudioSystem::SampleRate(), 16000);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"AUDIO: no playback device: none here; sounds run silent"});

  // No opener at all: silent, and nothing to report.
  engine::LogCapture quiet;
  EXPECT_FALSE(engine::AudioSystem::Open({.headless = false}));
  EXPECT_TRUE(quiet.Lines(engine::LogLevel::Info).empty());
}

}  // namespace
