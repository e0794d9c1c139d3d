#pragma once
// LvlsRessetManager: the parent of every state on the map. When the hub
// starts with every state conquered, the campaign starts over: states, gems,
// the clans' defeated bosses and the base utilities go back to nothing, the
// loop counter goes up by one and the boot scene loads. With developer keys
// on (--dev), R does the same at once.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/platform/input.h"

class UsaStateController;
class UIManager;

class LvlsRessetManager : public engine::Behaviour {
 public:
  static constexpr const char* IsLvlsRestartedKey = "isAllLvlsRestarted";
  // The stored keys the reset clears on the level side's behalf: the base
  // utilities a conquest unlocks, and each clan's defeated bosses (+ team id).
  static constexpr const char* kUtilityKeys[5] = {
      "isUnlockedRocketButtonPrefs", "isUnlockedUpgradeUnitsLvlButtonPrefs",
      "isUnlockedValuteChangerButtonPrefs", "isUnlockedReforgerButtonPrefs",
      "IsUnlockedCarButtonPrefs"};
  static constexpr const char* kClanKeyPrefix = "KilledNumberOfGangstersPrefsId";
  static constexpr int kFirstClan = 1, kLastClan = 3;

  static inline int IsLvlsRestarted = 0;

  engine::KeyCode resetKey = engine::KeyCode::R;

  // Clears the campaign and loads the boot scene.
  void ResetCampaign();
  bool Resetting() const { return resetting_; }

  const char* TypeName() const override { return "LvlsRessetManager"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartRoutine();
  void CollectStates();

  std::vector<engine::Ref<UsaStateController>> _usaStateControllers;
  engine::Ref<UIManager> _uiManager;
  bool resetting_ = false;
};
