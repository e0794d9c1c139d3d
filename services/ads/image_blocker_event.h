#pragma once
// The skin shop's static notification DisableImageBlocker: every skin buyer
// hides its blocker when a rewarded ad closes. It is declared down here
// because the ad provider raises it and the provider sits below the game's
// code; the skin shop's SkinBuyer::DisableImageBlocker is this same event:
//   static inline engine::Event<>& DisableImageBlocker = DisableImageBlockerEvent();
#include "engine/core/event.h"

engine::Event<>& DisableImageBlockerEvent();
