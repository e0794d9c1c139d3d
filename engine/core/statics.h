#pragma once
// One reset hook for all of the game's static state.
//
// Every static that outlives a scene (the game state, static notifications,
// the leaders' joystick vector, ...) registers a reset function here once, so
// that tests and a campaign reset start from the defaults.
#include <functional>

namespace engine {

// Registers `reset`; returns true so it can initialise a static:
//   static const bool registered = engine::RegisterStaticReset([] { value = 0; });
bool RegisterStaticReset(std::function<void()> reset);

// Runs every registered reset, in registration order.
void ResetAllStatics();

}  // namespace engine

// Declares a static reset at namespace scope in a .cpp file.
#define TURF_CONCAT_INNER(a, b) a##b
#define TURF_CONCAT(a, b) TURF_CONCAT_INNER(a, b)
#define TURF_STATIC_RESET(body) \
  static const bool TURF_CONCAT(turf_static_reset_, __LINE__) = ::engine::RegisterStaticReset([] body)
