#pragma once
// FirstScene: the boot scene's behaviour. Starts the ad, social and analytics
// SDKs over four frames, sets the device's display settings, asks once for
// the terms to be accepted, then hands over to level progression.
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/di/injected_mono.h"
#include "services/sdk/sdk_event.h"

class SceneProgression;

class FirstScene : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(FirstScene, Template::Scripts::DI::InjectedMono);

 public:
  static constexpr const char* AcceptedTermsKey = "AcceptedTerms";
  static constexpr int kTargetFrameRate = 60;

  static int IsAcceptedTerms() { return isAcceptedTerms; }
  // The acceptance button.
  void GDPR();
  static void SaveGDPRPrefs();

  engine::Ref<SceneProgression> _sceneProgression;  // In
  engine::Ref<engine::GameObject> acceptionCanvas;  ///< the terms screen, inactive until needed

  static inline int isAcceptedTerms = 0;

  const char* TypeName() const override { return "FirstScene"; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static void SetIsAcceptedTerms(int value);
  engine::Routine BootRoutine();
  engine::Routine ConsentRoutine();

  sdk::SdkEvent<>::Id _sdkInitialisedSub = 0;
  bool _consentStarted = false;
};
