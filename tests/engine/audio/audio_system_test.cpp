#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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
  void TearDown() override {
    engine::AudioSystem::Close();
    engine::AudioSystem::UnloadClips();
    engine::AudioSystem::SetClipRoot("");
    engine::AudioSystem::Mixer().SetMasterVolume(1.0f);
    engine::AudioSystem::Mixer().SetPaused(false);
  }
  void WriteClip(const std::string& relative, double seconds, int rate = 22050) {
    engine::WavData wav;
    wav.sampleRate = rate;
    wav.samples.assign(static_cast<size_t>(seconds * rate), 2000);
    const auto bytes = engine::EncodeWav(wav);
    turf_test::WriteAll(dir_ / relative, std::string(bytes.begin(), bytes.end()));
  }
  turf_test::TempDir tmp_{"audio"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(AudioSystemTest, LoadsClipsOnceFromTheRoot) {
  WriteClip("sounds/coin.wav", 0.2);
  engine::AudioClipPtr a = engine::AudioSystem::LoadClip("sounds/coin.wav");
  ASSERT_TRUE(a);
  EXPECT_EQ(engine::AudioSystem::LoadClip("sounds/coin.wav"), a);
  EXPECT_EQ(engine::AudioSystem::LoadClip((dir_ / "sounds/coin.wav").string())->samples(),
            a->samples());
}

TEST_F(AudioSystemTest, ABrokenClipLogsOneErrorNamingItsFile) {
  engine::LogCapture log;
  EXPECT_FALSE(engine::AudioSystem::LoadClip("sounds/missing.wav"));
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
  EXPECT_EQ(engine::AudioSystem::Mixer().MasterVolume(), 0.0f);

  WriteClip("sounds/shot.wav", 0.25);
  engine::AudioMixer& mixer = engine::AudioSystem::Mixer();
  engine::VoiceId id = mixer.Play({.clip = engine::AudioSystem::LoadClip("sounds/shot.wav")});
  for (int i = 0; i < 14; ++i) engine::AudioSystem::Update(1.0f / 60.0f);
  EXPECT_TRUE(mixer.IsPlaying(id));
  engine::AudioSystem::Update(1.0f / 60.0f);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// The SDL path, through SDL's dummy driver: a device thread pulls from the
// mixer, so a short clip ends without any Update from the game side.
TEST_F(AudioSystemTest, ADeviceDrivesTheMixerFromItsOwnThread) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const bool device =
      engine::AudioSystem::Open({.device = {.sampleRate = 22050, .bufferFrames = 256}});
  if (previous) {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_TRUE(engine::AudioSystem::HasDevice());

  WriteClip("sounds/click.wav", 0.05);
  engine::AudioMixer& mixer = engine::AudioSystem::Mixer();
  engine::VoiceId id = mixer.Play({.clip = engine::AudioSystem::LoadClip("sounds/click.wav")});
  ASSERT_TRUE(id);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer.IsPlaying(id) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(mixer.IsPlaying(id));
  engine::AudioSystem::Update(0.0f);  // drops the clip on this thread
  engine::AudioSystem::Close();
  EXPECT_FALSE(engine::AudioSystem::HasDevice());
}

}  // namespace
