#pragma once
// What a map state needs of the base utility its conquest unlocks: the
// unlocker on the state's piece implements it (its own folder holds the
// unlock's rules), so the map knows only when to call it.
class StateUtilityLink {
 public:
  virtual ~StateUtilityLink() = default;
  // Which utility picture the state's menu shows (0 rocket launcher, 1 unit
  // level, 2 currency exchange, 3 workshop, 4 car garage).
  virtual int UtilityIndex() const = 0;
  // Called once, when the state becomes conquered.
  virtual void UnlockBaseUtilities() = 0;
};
