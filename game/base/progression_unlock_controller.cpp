/*
 * Turns the unlock flags into hidden zones and signs, once per controller. Start launches
 * LockRoutine, which lets one frame pass and calls ApplyLocks, so flags must be set before then;
 * later changes no longer move any lock. A setup fault is logged for its entry, and the loop goes
 * on with the next.
 */
#include "game/base/progression_unlock_controller.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "game/npc/scene_fault.h"

TURF_REGISTER_RECORD(UnlockableObjects, "UnlockableObjects") {
  t.Field("utilies", &UnlockableObjects::utilies);
}

TURF_REGISTER_COMPONENT(ProggressionUnlockController, "ProggressionUnlockController",
                        engine::Behaviour) {
  using P = ProggressionUnlockController;
  t.Field("baseUtilites", &P::baseUtilites)
      .Field("lockedButton", &P::lockedButton)
      .Field("isUnlockedRocket", &P::isUnlockedRocket)
      .Field("isUnlockedPubUpgrade", &P::isUnlockedPubUpgrade)
      .Field("isUnlockedCarUpgrade", &P::isUnlockedCarUpgrade)
      .Field("isUnlockedReforger", &P::isUnlockedReforger);
}

const char* ProggressionUnlockController::EntryName(int entry) {
  switch (entry) {
    case kRocket: return "the mortar";
    case kReforger: return "the workshop";
    case kCar: return "the car garage";
    case kPubUpgrade: return "the soldier level";
    default: return "an unknown utility";
  }
}

// An index without a case counts as open. A new utility therefore needs a case here and in
// EntryName as well as a higher kEntryCount, or it is never locked.
bool ProggressionUnlockController::IsUnlocked(int entry) const {
  switch (entry) {
    case kRocket: return isUnlockedRocket;
    case kReforger: return isUnlockedReforger;
    case kCar: return isUnlockedCarUpgrade;
    case kPubUpgrade: return isUnlockedPubUpgrade;
    default: return true;
  }
}

void ProggressionUnlockController::Start() { StartCoroutine(LockRoutine()); }

engine::Routine ProggressionUnlockController::LockRoutine() {
  // A frame's grace: the zones' own first frames have run before they are hidden.
  co_await engine::NextFrame{};
  ApplyLocks();
}

void ProggressionUnlockController::ApplyLocks() {
  if (applied_) return;
  // Set before the work, so a second call can't add a second set of signs.
  applied_ = true;
  if (baseUtilites.size() > static_cast<size_t>(kEntryCount))
    engine::LogError(SceneFault(
        *this, "baseUtilites",
        fmt::format("{} entries, of which only the first {} (mortar, workshop, garage, soldier "
                    "level) mean anything; the rest are ignored",
                    baseUtilites.size(), kEntryCount)));
  for (int entry = 0; entry < kEntryCount; ++entry) {
    // Tested before the list's size: a list of two entries raises no error while the garage and
    // the soldier level are open.
    if (IsUnlocked(entry)) continue;
    // A lock that names nothing would leave a utility for sale that the level
    // keeps from its rival: the designer is told, and the rest still lock.
    if (static_cast<size_t>(entry) >= baseUtilites.size()) {
      engine::LogError(SceneFault(
          *this, "baseUtilites",
          fmt::format("has no entry {} ({}), which this level locks; it stays open", entry,
                      EntryName(entry))));
      continue;
    }
    const auto& objects = baseUtilites[static_cast<size_t>(entry)].utilies;
    engine::GameObject* zone = objects.empty() ? nullptr : objects.front().get();
    if (!zone) {
      engine::LogError(SceneFault(
          *this, fmt::format("baseUtilites[{}].utilies", entry),
          fmt::format("names no first object for {}, which this level locks; it stays open",
                      EntryName(entry))));
      continue;
    }
    // Hidden before the sign is considered, so the lock holds without a template too.
    zone->SetActive(false);
    if (!lockedButton) continue;
    const engine::Vec3 at = zone->transform()->position() + engine::Vec3(0, 1, 0);
    const engine::Quat rotation = lockedButton.root()->transform()->localRotation();
    // The sign hangs under the controller because a child of the hidden zone would be hidden with
    // it. Only signs really made are stored, so an index into the list is not an entry number:
    // with just the workshop and the soldier level locked, their signs are 0 and 1.
    if (engine::GameObject* sign = engine::Instantiate(lockedButton, at, rotation, transform()))
      lockedSigns_.emplace_back(sign);
  }
}
