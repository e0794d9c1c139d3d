// The sound card through SDL's dummy driver: a device thread pulls from the
// mixer, so a short clip ends without any Update from the game side.
#include "engine/platform/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"

namespace {

TEST(SdlAudioOutput, ADeviceDrivesTheMixerFromItsOwnThread) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const bool device = engine::AudioSystem::Open(
      {.device = {.sampleRate = 22050, .bufferFrames = 256}, .openDevice = engine::OpenSdlAudioOutput});
  if (previous) {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_TRUE(engine::AudioSystem::HasDevice());

  auto clip = std::make_shared<const engine::AudioClip>(
      "click", 1, 22050, std::vector<int16_t>(static_cast<size_t>(0.05 * 22050), 2000));
  engine::AudioMixer& mixer = engine::AudioSystem::Mixer();
  engine::VoiceId id = mixer.Play({.clip = clip});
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
