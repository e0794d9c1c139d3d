#pragma once
// An occupiable point: a formation slot around a leader, a home spot at the
// base, a spawner's point. Whoever takes it sets IsBusy and Unit together;
// whoever lets it go clears Unit only. The point frees itself on its own
// frame once its unit is gone (never set, cleared or destroyed), so a slot
// is never handed out twice within the frame it was given up in.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class BusyPointChecker : public engine::Behaviour {
 public:
  bool isBusy = false;                   ///< a unit holds this point
  engine::Ref<engine::GameObject> unit;  ///< the unit holding it (none when free)

  bool IsBusy() const { return isBusy; }
  void SetIsBusy(bool v) { isBusy = v; }
  engine::GameObject* Unit() const { return unit.get(); }
  void SetUnit(engine::GameObject* u) { unit.Reset(u); }

  const char* TypeName() const override { return "BusyPointChecker"; }

 protected:
  void Update() override;
};
