#pragma once
// sdk::Haptics: the haptic pulses the game asks for, behind one global switch
// (the settings panel's haptics toggle).
//
// Every pulse played is recorded; the window platform may also set a hook that
// rumbles a gamepad with the pulse's shape. Headless, pulses are recorded only.
#include <functional>
#include <vector>

namespace sdk {

enum class HapticPulse { Light, SoftImpact, Success };

const char* HapticPulseName(HapticPulse pulse);  // "light", "soft_impact", "success"

// How a pulse feels on a gamepad's two motors.
struct HapticShape {
  float lowFrequency;   ///< [0..1] strength of the heavy motor
  float highFrequency;  ///< [0..1] strength of the light motor
  int milliseconds;     ///< [ms] [>0] length of the rumble
};

HapticShape ShapeOf(HapticPulse pulse);

using RumbleHook = std::function<void(HapticPulse pulse, const HapticShape& shape)>;

class Haptics {
 public:
  static constexpr size_t kHistory = 64;  ///< pulses kept for Recent()

  // Off means every pulse is dropped: neither played nor recorded. On by default.
  static void SetEnabled(bool enabled);
  static bool IsEnabled();

  static void LightImpact();
  static void SoftImpact();
  static void Success();
  static void Play(HapticPulse pulse);

  // Null removes the hook.
  static void SetRumbleHook(RumbleHook hook);

  static int Count(HapticPulse pulse);       // pulses played since the last reset
  static std::vector<HapticPulse> Recent();  // the last kHistory, oldest first

  static void Reset();  // static reset: on, no hook, nothing recorded
};

}  // namespace sdk
