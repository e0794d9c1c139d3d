#pragma once
// ArmyFormation: the ring of formation slots around a leader. At the start of
// a level it makes the slots one by one at random places on a circle around
// the leader, keeping clear of obstacles; the ring widens when a place stays
// blocked for long. The slots of a side's leader go to that side's barracks,
// which hands them to soldiers when the army joins.
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "game/army/army_tuning.h"

class BusyPointChecker;
class UnitsPurchaseController;

class ArmyFormation : public engine::Behaviour {
 public:
  int numObjects = 10;               ///< slots to make; bot commands set it before the start
  float radius = 1;                  ///< [m] [>0] ring radius; keeps its widened value
  engine::TemplateRef slotTemplate;  ///< a slot; carries a BusyPointChecker
  std::vector<engine::Vec3> poses;   ///< places of the made slots, in order
  engine::LayerMask _layerMask;      ///< layers whose colliders block a place
  engine::Ref<engine::Transform> pointsParent;  ///< parent of the slots (moves with the leader)
  std::vector<engine::Ref<BusyPointChecker>> _busyPointCheckers;  ///< made slots, in order
  int id = 0;                                                     ///< team id
  engine::Ref<UnitsPurchaseController> unitsPurchaseController;   ///< receives the slots
  float time = 0.1f;                                              ///< [s] between two slots
  bool isSomething = false;  ///< result of the last blocking test
  bool isDone = false;       ///< every slot exists
  std::shared_ptr<ArmyTuning> tuning;  ///< data/army.json (ring layout); none: the defaults

  std::vector<engine::Ref<BusyPointChecker>>& BusyPointCheckers() { return _busyPointCheckers; }
  int ID() const { return id; }
  void SetID(int v) { id = v; }
  bool IsDone() const { return isDone; }

  const char* TypeName() const override { return "ArmyFormation"; }

 protected:
  void Start() override;

 private:
  engine::Routine CreateSlots();
  engine::Vec3 PickPlace() const;
  void MakeSlot(const engine::Vec3& place);
};
