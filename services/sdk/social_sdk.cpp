/*
 * Keeps a switched-on flag and an activation count for the whole process: Init sets the flag once,
 * ActivateApp counts only while it is set, and Reset clears both.
 */
#include "services/sdk/social_sdk.h"

#include "engine/core/statics.h"
#include "engine/platform/log.h"

namespace sdk {

namespace {
bool g_initialised = false;
int g_activations = 0;
}  // namespace

TURF_STATIC_RESET({ SocialSdk::Reset(); });

bool SocialSdk::IsInitialized() { return g_initialised; }

void SocialSdk::Init() {
  if (g_initialised) return;
  g_initialised = true;
  engine::Log("SOCIAL: SDK initialised");
}

void SocialSdk::ActivateApp() {
  if (!g_initialised) {
    engine::LogWarning("SOCIAL: app activation ignored, the SDK is not initialised");
    return;
  }
  ++g_activations;
  engine::Log("SOCIAL: app activation reported");
}

int SocialSdk::ActivationCount() { return g_activations; }

void SocialSdk::Reset() {
  // With the flag cleared, the next Init takes effect and logs again.
  g_initialised = false;
  g_activations = 0;
}

}  // namespace sdk
