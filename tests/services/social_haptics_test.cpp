// The social SDK's start and activation reports, and the haptics switch,
// record and rumble hook.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/log.h"
#include "services/sdk/haptics.h"
#include "services/sdk/social_sdk.h"

using sdk::HapticPulse;
using sdk::Haptics;
using sdk::SocialSdk;

namespace {

TEST(SocialSdkTest, ActivationCountsOnlyOnceInitialised) {
  engine::LogCapture log;
  // Activation before Init must leave the count at 0 and log exactly one warning, so the later
  // count of 1 comes from the second call alone.
  SocialSdk::ActivateApp();
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
  EXPECT_FALSE(SocialSdk::IsInitialized());
  SocialSdk::Init();
  // The repeated Init is deliberate: the log must still hold a single initialised line.
  SocialSdk::Init();
  SocialSdk::ActivateApp();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(SocialSdk::ActivationCount(), 1);
  EXPECT_EQ(log.Count("SOCIAL: SDK initialised"), 1u);
  EXPECT_EQ(log.Count("SOCIAL: app activation reported"), 1u);
}

TEST(HapticsTest, SwitchDecidesWhetherPulsesAreRecordedAndRumbled) {
  std::vector<HapticPulse> rumbled;
  // The hook captures the local vector by reference, so it must not run once this test has
  // returned; the throwing hook below replaces it.
  Haptics::SetRumbleHook([&](HapticPulse p, const sdk::HapticShape& shape) {
    EXPECT_GT(shape.milliseconds, 0);
    rumbled.push_back(p);
  });
  Haptics::LightImpact();
  Haptics::SoftImpact();
  // Success is called twice, once while off, so both lists hold it once and its count is 1.
  Haptics::SetEnabled(false);
  Haptics::Success();
  Haptics::SetEnabled(true);
  Haptics::Success();
  const std::vector<HapticPulse> expected = {HapticPulse::Light, HapticPulse::SoftImpact,
                                             HapticPulse::Success};
  EXPECT_EQ(rumbled, expected);
  EXPECT_EQ(Haptics::Recent(), expected);
  EXPECT_EQ(Haptics::Count(HapticPulse::Success), 1);

  // A faulty hook is logged; the pulse still counts.
  Haptics::SetRumbleHook([](HapticPulse, const sdk::HapticShape&) { throw 1; });
  engine::LogCapture log;
  Haptics::LightImpact();
  // The hook throws an int, which a handler for std::exception alone would miss.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  // One Light from the start plus the one whose hook threw makes 2.
  EXPECT_EQ(Haptics::Count(HapticPulse::Light), 2);
}

}  // namespace
