#pragma once
// StateUtilityUnlocker: on a map state, the base utility its conquest grants.
// It switches itself off at creation; the state switches it on while it is
// not yet conquered and calls UnlockBaseUtilities the moment it becomes so.
// It runs in the hub, so it writes the stored flag itself rather than through
// the level's BaseUtilitiesUnlocker.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/campaign/map/state_utility_link.h"
#include "game/campaign/utilities/base_utilities_unlocker.h"

class UsaStateController;
class UnlockUtilitiesText;

class StateUtilityUnlocker : public engine::Behaviour, public StateUtilityLink {
 public:
  int currentState = 0;  ///< [0..4] the UtilityState it grants

  UtilityState CurrentState() const { return static_cast<UtilityState>(currentState); }
  int UtilityIndex() const override { return currentState; }
  void UnlockBaseUtilities() override;

  const char* TypeName() const override { return "StateUtilityUnlocker"; }

 protected:
  void Awake() override;

 private:
  engine::Ref<UsaStateController> _usaStateController;
  engine::Ref<UnlockUtilitiesText> _unlockUtilitiesText;
};

// The notices of the newly unlocked utilities, by notice index.
class UnlockUtilitiesText : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> texts;

  void ShowUnlockedUtility(int number);

  const char* TypeName() const override { return "UnlockUtilitiesText"; }
};

// A notice: pops up, holds, and hides itself.
class PopUpUINewUtilities : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.1f, kGrow = 0.5f, kHold = 1.25f;  ///< [s]

  const char* TypeName() const override { return "PopUpUINewUtilities"; }

 protected:
  void OnEnable() override;
};

// A notice's caption shakes whenever it is shown.
class UnlockedTextAnimator : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "UnlockedTextAnimator"; }

 protected:
  void OnEnable() override;
};
