/*
 * Every pulse goes through Play, which drops it while the switch is off and otherwise counts it,
 * adds it to a short history and hands it with its shape to the rumble hook, if one is set. All of
 * this lives in one shared State, which Reset replaces whole.
 */
#include "services/sdk/haptics.h"

#include <array>
#include <deque>
#include <exception>
#include <string>

#include "engine/core/statics.h"
#include "engine/platform/log.h"

namespace sdk {

namespace {

struct State {
  bool enabled = true;
  RumbleHook hook;
  // One slot per HapticPulse value, indexed by its number; a new pulse needs a longer array.
  std::array<int, 3> counts{};
  std::deque<HapticPulse> recent;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

TURF_STATIC_RESET({ Haptics::Reset(); });

const char* HapticPulseName(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::Light:
      return "light";
    case HapticPulse::SoftImpact:
      return "soft_impact";
    case HapticPulse::Success:
      return "success";
  }
  return "light";
}

HapticShape ShapeOf(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::Light:
      return {0.0f, 0.35f, 20};
    case HapticPulse::SoftImpact:
      return {0.3f, 0.2f, 35};
    case HapticPulse::Success:
      // A firmer, longer buzz, as a phone's success pattern feels.
      return {0.5f, 0.6f, 90};
  }
  // Reached only by a value outside the enum; the same shape as Light.
  return {0.0f, 0.35f, 20};
}

void Haptics::SetEnabled(bool enabled) { S().enabled = enabled; }
bool Haptics::IsEnabled() { return S().enabled; }

void Haptics::LightImpact() { Play(HapticPulse::Light); }
void Haptics::SoftImpact() { Play(HapticPulse::SoftImpact); }
void Haptics::Success() { Play(HapticPulse::Success); }

void Haptics::Play(HapticPulse pulse) {
  State& s = S();
  if (!s.enabled) return;
  // Recorded before the hook runs, so a pulse whose hook throws still shows in Count and Recent.
  ++s.counts[static_cast<size_t>(pulse)];
  s.recent.push_back(pulse);
  // The 65th pulse pushes out the first.
  if (s.recent.size() > kHistory) s.recent.pop_front();
  if (!s.hook) return;
  try {
    s.hook(pulse, ShapeOf(pulse));
  } catch (const std::exception& e) {
    engine::LogError(std::string("HAPTICS: the rumble hook failed: ") + e.what());
  } catch (...) {
    engine::LogError("HAPTICS: the rumble hook failed");
  }
}

void Haptics::SetRumbleHook(RumbleHook hook) { S().hook = std::move(hook); }

int Haptics::Count(HapticPulse pulse) { return S().counts[static_cast<size_t>(pulse)]; }

std::vector<HapticPulse> Haptics::Recent() {
  const auto& r = S().recent;
  return {r.begin(), r.end()};
}

void Haptics::Reset() { S() = State{}; }

}  // namespace sdk
