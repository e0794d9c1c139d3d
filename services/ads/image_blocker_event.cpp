/*
 * Keeps the event in a function-local static, built on first use.
 */
#include "services/ads/image_blocker_event.h"

#include "engine/core/statics.h"

engine::Event<>& DisableImageBlockerEvent() {
  static engine::Event<> event;
  return event;
}

TURF_STATIC_RESET({ DisableImageBlockerEvent().Reset(); });
