/*
 * Keeps neutral guards standing at a building's squad points. Start resolves the building, gathers
 * the points, cuts heldPoints_ down to what can be filled and places the first guards, then hands
 * over to the Replenish coroutine, which goes round the same points. A point's busy flag is the
 * shared state: SpawnAt sets it, and both callers skip a point that has it.
 */
#include "game/npc/neutral_units_spawner.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/platform/log.h"
#include "game/army/busy_point_checker.h"
#include "game/economy/conquest.h"
#include "game/npc/scene_fault.h"

TURF_REGISTER_COMPONENT(NeutralUnitsSpawner, "NeutralUnitsSpawner", engine::Behaviour) {
  using N = NeutralUnitsSpawner;
  t.Field("neutralUnit", &N::neutralUnit)
      .Field("squadPointsParent", &N::squadPointsParent)
      .Field("numberOfSpawnedUnits", &N::numberOfSpawnedUnits, {0, 1000})  ///< [count]
      .Field("spawnTime", &N::spawnTime, {0, 3600})                        ///< [s]
      .Field("_conquerBuildingController", &N::_conquerBuildingController);
}

void NeutralUnitsSpawner::Start() {
  if (!_conquerBuildingController)
    _conquerBuildingController.Reset(GetComponentInParent<ConquerBuildingController>());
  if (!_conquerBuildingController)
    engine::LogError(SceneFault(*this, "_conquerBuildingController",
                                "names no building and none is above the spawner; its guards "
                                "come back whatever happens to the building"));
  _busyPointChecker.clear();
  if (engine::GameObject* parent = squadPointsParent.get())
    for (BusyPointChecker* p : parent->GetComponentsInChildren<BusyPointChecker>(true))
      _busyPointChecker.emplace_back(p);
  heldPoints_ = numberOfSpawnedUnits;
  // More guards than points: each point holds one, the rest are never made
  // (the list of points ends where it ends).
  if (static_cast<size_t>(heldPoints_) > _busyPointChecker.size()) {
    engine::LogError(SceneFault(
        *this, "numberOfSpawnedUnits",
        fmt::format("{} guards but {} squad points under \"squadPointsParent\"; {} are held",
                    numberOfSpawnedUnits, _busyPointChecker.size(), _busyPointChecker.size())));
    heldPoints_ = static_cast<int>(_busyPointChecker.size());
  }
  // Without a template nothing can be made, so zero held points also keeps Replenish from
  // starting.
  if (!neutralUnit && heldPoints_ > 0) {
    engine::LogError(
        SceneFault(*this, "neutralUnit", "is not set; the building has no neutral guards"));
    heldPoints_ = 0;
  }
  for (int i = 0; i < heldPoints_; ++i)
    if (BusyPointChecker* point = _busyPointChecker[static_cast<size_t>(i)].get())
      if (!point->IsBusy()) SpawnAt(*point);
  // Replenish suspends inside its loop over the points; with none held and the building not firmly
  // held it would spin forever within one frame.
  if (heldPoints_ > 0) StartCoroutine(Replenish());
}

// With no building the bar reads as empty, so the last test in Replenish lets the refill through.
float NeutralUnitsSpawner::Fill() const {
  const ConquerBuildingController* b = _conquerBuildingController.get();
  return b ? b->Fill() : 0.0f;
}

bool NeutralUnitsSpawner::FirmlyHeld() const {
  const ConquerBuildingController* b = _conquerBuildingController.get();
  return b && b->IsConquered() && b->Fill() >= kFirmHold;
}

bool NeutralUnitsSpawner::SpawnAt(BusyPointChecker& point) {
  engine::GameObject* guard = engine::Instantiate(neutralUnit, point.transform()->position(),
                                                  engine::Quat(1, 0, 0, 0), transform());
  if (!guard) return false;
  // Marked only once the guard exists, so after a failed creation the point stays free and
  // Replenish tries it again on a later round.
  point.SetIsBusy(true);
  point.SetUnit(guard);
  return true;
}

engine::Routine NeutralUnitsSpawner::Replenish() {
  for (;;) {
    while (FirmlyHeld()) co_await engine::NextFrame{};
    for (int i = 0; i < heldPoints_; ++i) {
      co_await engine::NextFrame{};
      BusyPointChecker* point = _busyPointChecker[static_cast<size_t>(i)].get();
      if (!point || point->IsBusy()) continue;
      // The waits run one after another: with spawnTime 5 and three free points, the guards come
      // after roughly 5, 10 and 15 seconds.
      co_await engine::WaitSeconds{spawnTime};
      // The point may have gone or been taken during the wait, so it is fetched and tested afresh.
      point = _busyPointChecker[static_cast<size_t>(i)].get();
      if (point && !point->IsBusy() && Fill() < kFirmHold) SpawnAt(*point);
    }
  }
}
