#pragma once
// ArmyJoiner: the joining zone at a barracks. The side's leader gives his
// army back by walking in and takes every soldier waiting at the base by
// walking out; nobody else counts.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class UnitsPurchaseController;

class ArmyJoiner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> leaderUnit;                     ///< the side's leader
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;  ///< the barracks

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  const char* TypeName() const override { return "ArmyJoiner"; }
};
