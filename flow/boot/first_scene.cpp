/*
 * Boots the game from a coroutine and decides when to leave the first scene. BootRoutine starts
 * the SDKs, reads the stored acceptance value, and either hands over to _sceneProgression or shows
 * the terms screen. In the second case GDPR starts ConsentRoutine, which passes the consent to the
 * ad SDK, stores the acceptance and hands over itself. isAcceptedTerms is static, so other code
 * can read it without a FirstScene.
 */
#include "flow/boot/first_scene.h"

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/statics.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "flow/progression/scene_progression.h"
#include "framework/di/injection_table_builder.h"
#include "services/sdk/ad_mediation.h"
#include "services/sdk/analytics_sdk.h"
#include "services/sdk/social_sdk.h"

TURF_STATIC_RESET({ FirstScene::isAcceptedTerms = 0; });

TURF_INJECTION_TABLE(FirstScene) { t.In("_sceneProgression", &FirstScene::_sceneProgression); }

TURF_REGISTER_COMPONENT(FirstScene, "FirstScene", Template::Scripts::DI::InjectedMono) {
  t.Field("acceptionCanvas", &FirstScene::acceptionCanvas).Method("GDPR", &FirstScene::GDPR);
}

// Negative values become 0 in both the static and the store, so the two agree: -3 is kept and
// saved as 0.
void FirstScene::SetIsAcceptedTerms(int value) {
  isAcceptedTerms = std::max(value, 0);
  engine::Prefs::SetInt(AcceptedTermsKey, isAcceptedTerms);
}

void FirstScene::SaveGDPRPrefs() {
  engine::Prefs::SetInt(AcceptedTermsKey, 1);
  isAcceptedTerms = engine::Prefs::GetInt(AcceptedTermsKey, 1);
}

void FirstScene::Start() { StartCoroutine(BootRoutine()); }

void FirstScene::OnDestroy() {
  // An id of 0 means no subscription, so it is cleared after unsubscribing; the boot routine uses
  // the same test to avoid subscribing twice.
  if (_sdkInitialisedSub) sdk::AdMediation::OnSdkInitializedEvent().Unsubscribe(_sdkInitialisedSub);
  _sdkInitialisedSub = 0;
  InjectedMono::OnDestroy();
}

engine::Routine FirstScene::BootRoutine() {
  co_await engine::NextFrame{};

  engine::Log("STARTUEM!");
  // The key is the ad account's secret: it comes from the settings and is never logged.
  sdk::AdMediation::SetSdkKey(engine::Settings::Current().GetString("ads.sdk_key", ""));
  sdk::AdMediation::SetUserId(engine::Device::DeviceId());
  sdk::AdMediation::InitializeSdk();
  engine::Log("Is Initizilzing!");
  co_await engine::NextFrame{};

  engine::Log("Is Initizilzing! 2");
  if (!_sdkInitialisedSub)
    _sdkInitialisedSub = sdk::AdMediation::OnSdkInitializedEvent().Subscribe(
        [] { engine::Log("ADS: SDK initialised, ads start loading"); });
  // The static is 0 after a reset, so the stored value must be read before the checks below; a
  // missing entry also reads as 0 and brings up the terms.
  isAcceptedTerms = engine::Prefs::GetInt(AcceptedTermsKey, 0);
  engine::Device::SetNeverSleep(true);
  engine::Log(std::to_string(isAcceptedTerms) + "ISACCEPTEDTERMS!");
  // The game writes only 0 and 1; anything else (a damaged or hand-edited
  // store) would leave the boot with no screen and no hand-over for ever, so
  // it asks again.
  if (isAcceptedTerms != 1) {
    engine::Log(std::to_string(isAcceptedTerms) + "ISNOT_ACCEPTEDTERMS!");
    if (acceptionCanvas) acceptionCanvas->SetActive(true);
  }
  if (sdk::SocialSdk::IsInitialized())
    sdk::SocialSdk::ActivateApp();
  else
    sdk::SocialSdk::Init();
  sdk::AnalyticsSdk::Initialize();
  engine::Device::SetShadowQuality(engine::ShadowQuality::All);
  co_await engine::NextFrame{};

  engine::Device::SetTargetFrameRate(kTargetFrameRate);
  // With the terms still open the routine ends here, and the button's ConsentRoutine does the
  // hand-over.
  if (isAcceptedTerms == 1 && _sceneProgression) _sceneProgression->LoadNextSceneFromFirstScene();
}

void FirstScene::GDPR() {
  // A second press while the hand-over is under way would load twice.
  if (_consentStarted) return;
  // Nothing clears this, so one component starts the consent routine once at most.
  _consentStarted = true;
  StartCoroutine(ConsentRoutine());
}

engine::Routine FirstScene::ConsentRoutine() {
  sdk::AdMediation::SetHasUserConsent(true);
  sdk::AdMediation::SetIsAgeRestrictedUser(false);
  engine::Log("Max SDK NOT NULL");
  engine::Log(std::string(sdk::AdMediation::IsAgeRestrictedUser() ? "True" : "False") +
              " IS AGE RESTRICTED!");
  // Stored before the wait, so the acceptance is already in the preferences when the next scene is
  // requested.
  SetIsAcceptedTerms(1);
  co_await engine::NextFrame{};
  if (_sceneProgression) _sceneProgression->LoadNextSceneFromFirstScene();
}
