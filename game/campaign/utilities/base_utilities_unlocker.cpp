/*
 * Keeps five unlock flags in the preferences and hides the zones of locked utilities in a level.
 * The static functions work on the stored keys alone, while the setters change both the key and
 * this object's copy. Start loads the copies and then replaces each locked zone with a sign. It
 * does this once, so a flag set later in the level does not bring its zone back.
 */
#include "game/campaign/utilities/base_utilities_unlocker.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"

TURF_REGISTER_COMPONENT(BaseUtilitiesUnlocker, "BaseUtilitiesUnlocker", engine::Behaviour) {
  t.Field("rocketLauncherObject", &BaseUtilitiesUnlocker::rocketLauncherObject)
      .Field("upgradeUnitsLvlObject", &BaseUtilitiesUnlocker::upgradeUnitsLvlObject)
      .Field("reforgerUnlockerObject", &BaseUtilitiesUnlocker::reforgerUnlockerObject)
      .Field("valuteChangerObject", &BaseUtilitiesUnlocker::valuteChangerObject)
      .Field("carUnlockerObject", &BaseUtilitiesUnlocker::carUnlockerObject)
      .Field("lockedButton", &BaseUtilitiesUnlocker::lockedButton);
}

namespace {
// Indexes the table without a check, so a raw number should pass IsUtility before it is cast to
// UtilityState.
const char* Key(UtilityState u) { return BaseUtilitiesUnlocker::kKeys[static_cast<size_t>(u)]; }
}  // namespace

// A key that was never written reads as 0, which means locked.
int BaseUtilitiesUnlocker::StoredUnlock(UtilityState u) { return engine::Prefs::GetInt(Key(u), 0); }

// Leaves the flags of a living BaseUtilitiesUnlocker as they were; they follow at its next
// LoadFlags.
void BaseUtilitiesUnlocker::SetUnlocked(UtilityState u, int value) {
  engine::Prefs::SetInt(Key(u), value);
}

void BaseUtilitiesUnlocker::SetIsUnlockedRocketButton(int v) {
  isUnlockedRocketButton = v;
  SetUnlocked(UtilityState::Rocket, v);
}
void BaseUtilitiesUnlocker::SetIsUnlockedUpgradeUnitsLvl(int v) {
  isUnlockedUpgradeUnitsLvl = v;
  SetUnlocked(UtilityState::UpgradeUnitLvl, v);
}
void BaseUtilitiesUnlocker::SetIsUnlockedReforgerButton(int v) {
  isUnlockedReforgerButton = v;
  SetUnlocked(UtilityState::Reforger, v);
}
void BaseUtilitiesUnlocker::SetIsUnlockedValuteChangerButton(int v) {
  isUnlockedValuteChangerButton = v;
  SetUnlocked(UtilityState::ValuteChanger, v);
}
void BaseUtilitiesUnlocker::SetIsUnlockedCarButton(int v) {
  isUnlockedCarButton = v;
  SetUnlocked(UtilityState::Car, v);
}

void BaseUtilitiesUnlocker::LoadFlags() {
  isUnlockedRocketButton = StoredUnlock(UtilityState::Rocket);
  isUnlockedUpgradeUnitsLvl = StoredUnlock(UtilityState::UpgradeUnitLvl);
  isUnlockedReforgerButton = StoredUnlock(UtilityState::Reforger);
  isUnlockedValuteChangerButton = StoredUnlock(UtilityState::ValuteChanger);
  isUnlockedCarButton = StoredUnlock(UtilityState::Car);
}

void BaseUtilitiesUnlocker::ResetBaseUtilities() {
  // The loop relies on the UtilityState values running from 0 to 4 without gaps.
  for (int u = 0; u < kUtilities; ++u) SetUnlocked(static_cast<UtilityState>(u), 0);
  LoadFlags();
}

void BaseUtilitiesUnlocker::Start() {
  LoadFlags();
  // Each flag is paired with its own zone, so this order need not follow UtilityState, where
  // ValuteChanger comes before Reforger.
  const std::pair<int, engine::GameObject*> zones[] = {
      {isUnlockedRocketButton, rocketLauncherObject.get()},
      {isUnlockedUpgradeUnitsLvl, upgradeUnitsLvlObject.get()},
      {isUnlockedReforgerButton, reforgerUnlockerObject.get()},
      {isUnlockedValuteChangerButton, valuteChangerObject.get()},
      {isUnlockedCarButton, carUnlockerObject.get()}};
  for (const auto& [unlocked, zone] : zones) {
    // Any value other than 0 counts as unlocked, and a zone not set in the scene is skipped.
    if (unlocked != 0 || !zone) continue;
    zone->SetActive(false);
    if (!lockedButton) continue;
    const engine::GameObject* sign = lockedButton.root();
    const engine::Quat turn = sign ? sign->transform()->localRotation() : engine::Quat(1, 0, 0, 0);
    // The sign stands one unit above the zone's origin, so a zone at (4, 0, 7) gets it at (4, 1,
    // 7). It is given this object's transform rather than that of the zone, which has just been
    // switched off.
    engine::Instantiate(lockedButton, zone->transform()->position() + engine::Vec3(0, 1, 0), turn,
                        transform());
  }
}
