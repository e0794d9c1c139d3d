#pragma once
// NeutralUnitsSpawner: the neutral guards (side 4) of one conquerable
// building. On its first frame a guard stands at each of the first
// numberOfSpawnedUnits squad points; from then on, whenever the building is
// not firmly held (not conquered, or its bar below 0.1), every free one of
// those points gets a new guard spawnTime seconds after it is seen free,
// provided the bar is still below 0.1 then. The conquest zone counts the
// guards as side 4, so a side must beat them before it can take the building.
//
// The squad points are the building's own (its owner's guards stand there
// too); a point the owner's spawner took during the wait is left to it.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class BusyPointChecker;
class ConquerBuildingController;

class NeutralUnitsSpawner : public engine::Behaviour {
 public:
  static constexpr float kFirmHold = 0.1f;  ///< a conquered bar at or above this keeps them away

  engine::TemplateRef neutralUnit;                       ///< the guard
  engine::Ref<engine::GameObject> squadPointsParent;     ///< its BusyPointCheckers are the points
  std::vector<engine::Ref<BusyPointChecker>> _busyPointChecker;  ///< collected on the first frame
  int32_t numberOfSpawnedUnits = 0;  ///< [count] [0..1000] points held, from the first
  float spawnTime = 5;               ///< [s] [0..3600] from a point seen free to its new guard
  engine::Ref<ConquerBuildingController> _conquerBuildingController;  ///< the building

  // How many points are held: numberOfSpawnedUnits, at most the points there are.
  int HeldPoints() const { return heldPoints_; }

  const char* TypeName() const override { return "NeutralUnitsSpawner"; }

 protected:
  void Start() override;

 private:
  engine::Routine Replenish();
  bool FirmlyHeld() const;
  float Fill() const;
  bool SpawnAt(BusyPointChecker& point);

  int heldPoints_ = 0;
};
