#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_clip.h"

namespace {

// The generated sounds under assets/sounds are committed; a broken regeneration
// or a bad merge of a binary file shows up here rather than as silence in game.
TEST(ShippedSounds, EverySoundLoadsWithinItsLength) {
  struct Case {
    const char* file;
    float minSeconds;
    float maxSeconds;
  };
  const Case cases[] = {
      {"gunshot.wav", 0.1f, 1.0f},       {"banknote.wav", 0.1f, 1.0f},
      {"coin_pickup.wav", 0.1f, 1.0f},   {"level_up.wav", 0.3f, 2.0f},
      {"explosion.wav", 0.5f, 3.0f},     {"conquest.wav", 0.5f, 3.0f},
      {"button_click.wav", 0.02f, 0.3f}, {"ambient_loop.wav", 8.0f, 16.0f},
      {"money_pickup.wav", 0.1f, 0.5f},  {"attack.wav", 0.05f, 0.3f},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(TURF_SOURCE_DIR) + "/assets/sounds/" + c.file;
    engine::AudioClipLoad load = engine::LoadAudioClip(path);
    ASSERT_TRUE(load.clip) << load.status.Message();
    EXPECT_EQ(load.clip->channels(), 1) << c.file;
    EXPECT_GE(load.clip->length(), c.minSeconds) << c.file;
    EXPECT_LE(load.clip->length(), c.maxSeconds) << c.file;
    // Not silent, and never at full scale (the generator aims at -3 dBFS).
    int peak = 0;
    for (int64_t i = 0; i < load.clip->samples(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(load.clip->data()[i])));
    }
    EXPECT_GT(peak, 8000) << c.file;
    EXPECT_LT(peak, 32000) << c.file;
  }
}

TEST(ShippedSounds, TheMusicLoopJoinsWithoutAClick) {
  engine::AudioClipLoad load =
      engine::LoadAudioClip(std::string(TURF_SOURCE_DIR) + "/assets/sounds/ambient_loop.wav");
  ASSERT_TRUE(load.clip);
  const int16_t* s = load.clip->data();
  const int64_t n = load.clip->samples();
  int largestStep = 0;
  for (int64_t i = 0; i + 1 < n; ++i)
    largestStep = std::max(largestStep, std::abs(s[i + 1] - s[i]));
  // The step from the last sample back to the first is no bigger than the
  // music's own steps from one sample to the next.
  EXPECT_LE(std::abs(s[0] - s[n - 1]), largestStep);
  EXPECT_LT(std::abs(s[0] - s[n - 1]), 1000);
}

}  // namespace
