/*
 * Clears the busy flag on frames when no unit is held; it never sets it.
 */
#include "game/army/busy_point_checker.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_COMPONENT(BusyPointChecker, "BusyPointChecker", engine::Component) {
  t.Field("isBusy", &BusyPointChecker::isBusy).Field("unit", &BusyPointChecker::unit);
}

void BusyPointChecker::Update() {
  if (!unit) isBusy = false;
}
