/*
 * Turns the leader's crossings of a trigger zone into army orders: entering calls
 * ReturnArmyToBase, leaving calls JoinUnitToArmy. The collider is passed along because the
 * barracks finds the squad's parent through it. Without a leader or barracks set, nothing happens.
 */
#include "game/army/army_joiner.h"

#include "engine/assets/field_codec.h"
#include "engine/physics/collider.h"
#include "game/army/barracks.h"

TURF_REGISTER_COMPONENT(ArmyJoiner, "ArmyJoiner", engine::Behaviour) {
  t.Field("leaderUnit", &ArmyJoiner::leaderUnit)
      .Field("_unitsPurchaseController", &ArmyJoiner::_unitsPurchaseController);
}

void ArmyJoiner::OnTriggerEnter(engine::Collider* other) {
  if (!other || !leaderUnit || other->gameObject() != leaderUnit.get()) return;
  if (auto* barracks = _unitsPurchaseController.get()) barracks->ReturnArmyToBase(other);
}

void ArmyJoiner::OnTriggerExit(engine::Collider* other) {
  if (!other || !leaderUnit || other->gameObject() != leaderUnit.get()) return;
  if (auto* barracks = _unitsPurchaseController.get()) barracks->JoinUnitToArmy(other);
}
