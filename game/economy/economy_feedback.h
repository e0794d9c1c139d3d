#pragma once
// The device feedback that economy behaviours ask for: haptic pulses and the
// gun pick-up sound. The game layer cannot reach the device, so the app points
// the pulse hooks at the haptics service; the sound is a static notification
// that a GunPickUpSound in the scene answers.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/math.h"

struct EconomyFeedback {
  static inline std::function<void()> softImpact;  ///< a bundle or pick-up reached the player
  static inline std::function<void()> success;     ///< the player conquered a building

  // Raised with the pick-up's position when a metal pick-up is delivered.
  static engine::Event<engine::Vec3> GunPickedUp;

  static void SoftImpact() {
    if (softImpact) softImpact();
  }
  static void Success() {
    if (success) success();
  }
};
