#pragma once
// sdk::SocialSdk: the social SDK, which the game only switches on and tells
// about app activations. Ours logs both and counts them.
namespace sdk {

class SocialSdk {
 public:
  static bool IsInitialized();
  // Switches the SDK on, with no callbacks; a second call does nothing.
  static void Init();
  // Reports that the app was opened again; ignored (with a warning) before Init.
  static void ActivateApp();
  static int ActivationCount();

  static void Reset();  // static reset
};

}  // namespace sdk
