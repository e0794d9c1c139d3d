#pragma once
// BaseUtilitiesUnlocker: the player's five base utilities that conquered
// states unlock, each stored as an int flag (1 unlocked). In a level it hides
// every locked utility's zone behind a locked sign on its first frame.
//
// The keys are written from the hub too, where no level object exists: the
// static SetUnlocked and ResetBaseUtilities write them directly.
#include <array>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

// The utility a state grants, as the map's states name it.
enum class UtilityState { Rocket = 0, UpgradeUnitLvl = 1, ValuteChanger = 2, Reforger = 3, Car = 4 };

class BaseUtilitiesUnlocker : public engine::Behaviour {
 public:
  static constexpr int kUtilities = 5;
  // By UtilityState.
  static constexpr std::array<const char*, kUtilities> kKeys = {
      "isUnlockedRocketButtonPrefs", "isUnlockedUpgradeUnitsLvlButtonPrefs",
      "isUnlockedValuteChangerButtonPrefs", "isUnlockedReforgerButtonPrefs",
      "IsUnlockedCarButtonPrefs"};
  // The notice shown on the map for each utility, by UtilityState.
  static constexpr std::array<int, kUtilities> kNoticeIndex = {0, 4, 3, 1, 2};

  static bool IsUtility(int value) { return value >= 0 && value < kUtilities; }
  static int StoredUnlock(UtilityState u);
  static void SetUnlocked(UtilityState u, int value);

  // The five zones' objects and the locked sign.
  engine::Ref<engine::GameObject> rocketLauncherObject, upgradeUnitsLvlObject, reforgerUnlockerObject,
      valuteChangerObject, carUnlockerObject;
  engine::TemplateRef lockedButton;

  int isUnlockedRocketButton = 0, isUnlockedUpgradeUnitsLvl = 0, isUnlockedReforgerButton = 0,
      isUnlockedValuteChangerButton = 0, isUnlockedCarButton = 0;

  int IsUnlockedRocketButton() const { return isUnlockedRocketButton; }
  int IsUnlockedUpgradeUnitsLvl() const { return isUnlockedUpgradeUnitsLvl; }
  int IsUnlockedReforgerButton() const { return isUnlockedReforgerButton; }
  int IsUnlockedValuteChangerButton() const { return isUnlockedValuteChangerButton; }
  int IsUnlockedCarButton() const { return isUnlockedCarButton; }
  // Each setter stores its key at once.
  void SetIsUnlockedRocketButton(int v);
  void SetIsUnlockedUpgradeUnitsLvl(int v);
  void SetIsUnlockedReforgerButton(int v);
  void SetIsUnlockedValuteChangerButton(int v);
  void SetIsUnlockedCarButton(int v);

  // Every key to 0, then the flags read again.
  void ResetBaseUtilities();

  const char* TypeName() const override { return "BaseUtilitiesUnlocker"; }

 protected:
  void Start() override;

 private:
  void LoadFlags();
};
