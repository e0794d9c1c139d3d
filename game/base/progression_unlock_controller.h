#pragma once
// ProggressionUnlockController: the per-level locks of one rival base. Four of
// the base's purchase zones (the mortar, the workshop, the car garage and the
// soldier level) are open to a rival only where his level's statistics say so
// (BotStatsController writes the four flags on creation). On the controller's
// second frame every locked entry's first object, its zone, is hidden and a
// locked sign stands 1 m above where it was, as a child of the controller; the
// rival's AI reads a hidden zone as one it cannot buy.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

// One lockable utility: its first object is the one hidden by the lock.
struct UnlockableObjects {
  std::vector<engine::Ref<engine::GameObject>> utilies;
};

class ProggressionUnlockController : public engine::Behaviour {
 public:
  // The entries of baseUtilites, in the order the level files give them.
  static constexpr int kRocket = 0;
  static constexpr int kReforger = 1;
  static constexpr int kCar = 2;
  static constexpr int kPubUpgrade = 3;
  static constexpr int kEntryCount = 4;
  // What entry i is, as the error lines name it ("the car garage").
  static const char* EntryName(int entry);

  std::vector<UnlockableObjects> baseUtilites;  ///< [0..4 entries] mortar, workshop, garage, soldier level
  engine::TemplateRef lockedButton;             ///< the sign over a locked zone
  bool isUnlockedRocket = false;
  bool isUnlockedPubUpgrade = false;
  bool isUnlockedCarUpgrade = false;
  bool isUnlockedReforger = false;

  bool IsUnlockedRocket() const { return isUnlockedRocket; }
  void SetIsUnlockedRocket(bool v) { isUnlockedRocket = v; }
  bool IsUnlockedPubUpgrade() const { return isUnlockedPubUpgrade; }
  void SetIsUnlockedPubUpgrade(bool v) { isUnlockedPubUpgrade = v; }
  bool IsUnlockedCarUpgrade() const { return isUnlockedCarUpgrade; }
  void SetIsUnlockedCarUpgrade(bool v) { isUnlockedCarUpgrade = v; }
  bool IsUnlockedReforger() const { return isUnlockedReforger; }
  void SetIsUnlockedReforger(bool v) { isUnlockedReforger = v; }

  // Whether entry i (kRocket..kPubUpgrade) is open by the flags.
  bool IsUnlocked(int entry) const;
  // The signs made for the locked entries, in entry order.
  const std::vector<engine::Ref<engine::GameObject>>& LockedSigns() const { return lockedSigns_; }
  // True once the locks have been applied (the second frame).
  bool Applied() const { return applied_; }

  const char* TypeName() const override { return "ProggressionUnlockController"; }

 protected:
  void Start() override;

 private:
  engine::Routine LockRoutine();
  void ApplyLocks();

  std::vector<engine::Ref<engine::GameObject>> lockedSigns_;
  bool applied_ = false;
};
