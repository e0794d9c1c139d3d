/*
 * Builds a ring of BusyPointChecker points around the object it sits on, in a coroutine begun by
 * Start. CreateSlots draws places from PickPlace until one passes the sphere test or the tries run
 * out, then MakeSlot turns that place into an object and records it. After the loop the collected
 * points may be appended to the barracks' list, and only then does isDone become true, so code
 * that needs the full ring has to wait for it.
 */
#include "game/army/army_formation.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "game/army/barracks.h"
#include "game/army/busy_point_checker.h"

TURF_REGISTER_COMPONENT(ArmyFormation, "ArmyFormation", engine::Behaviour) {
  t.Field("numObjects", &ArmyFormation::numObjects, {0, 200})  ///< [count] [0..200]
      .Field("radius", &ArmyFormation::radius)
      .Field("slotTemplate", &ArmyFormation::slotTemplate)
      .Field("_layerMask", &ArmyFormation::_layerMask)
      .Field("pointsParent", &ArmyFormation::pointsParent)
      .Field("id", &ArmyFormation::id)
      .Field("unitsPurchaseController", &ArmyFormation::unitsPurchaseController)
      .Field("time", &ArmyFormation::time)
      .Field("tuning", &ArmyFormation::tuning);
}

void ArmyFormation::Start() { StartCoroutine(CreateSlots()); }

engine::Routine ArmyFormation::CreateSlots() {
  const ArmyTuning& tune = ArmyTuning::Of(tuning);
  // No slots wanted: straight to the hand-over (with nothing to hand over).
  for (int made = 0; made < numObjects; ++made) {
    // The wait comes before each slot, the first included, so ten slots at 0.1 s take about a
    // second.
    co_await engine::WaitSeconds{time};
    engine::Vec3 place = PickPlace();
    int blocked = 0;
    // The assignment inside the condition is intended: isSomething keeps the last test's result
    // and stays true when a blocked place is accepted.
    while ((isSomething = engine::Physics::CheckSphere(place, tune.slotClearance, _layerMask))) {
      ++blocked;
      // A place that stays blocked this long is taken anyway, so a mask that
      // covers the whole district cannot hang the level.
      if (blocked >= tune.maxTriesPerSlot) {
        engine::LogWarning(fmt::format(
            "ARMY: formation of \"{}\" found no free place after {} tries; slot {} stands on a "
            "blocked one",
            gameObject()->name(), blocked, _busyPointCheckers.size()));
        break;
      }
      // With the defaults and a radius of 1, the 20th blocked test widens the ring to 1.5 and the
      // 21st to 2. The radius is not set back, so later slots start from the wider ring.
      if (blocked >= tune.triesBeforeWidening) radius += tune.widenStep;
      place = PickPlace();
    }
    MakeSlot(place);
  }
  // Formations with a larger id (bot commands) keep their slots to themselves.
  if (id <= tune.lastBarracksFormationId) {
    if (auto* barracks = unitsPurchaseController.get()) {
      auto& slots = barracks->BusyPointCheckers();
      slots.insert(slots.end(), _busyPointCheckers.begin(), _busyPointCheckers.end());
    }
  }
  isDone = true;
}

engine::Vec3 ArmyFormation::PickPlace() const {
  // Angle 0 lies along +z and 90 degrees along +x, at the leader's height. The leader's position
  // is read on each call, so a moving leader shifts the places still to come.
  const float a = engine::Random::value() * 360.0f * (engine::math::kPi / 180.0f);
  const engine::Vec3 leader = transform()->position();
  return {leader.x + std::sin(a) * radius, leader.y, leader.z + std::cos(a) * radius};
}

void ArmyFormation::MakeSlot(const engine::Vec3& place) {
  const engine::Vec3 toLeader = engine::math::Normalize(transform()->position() - place);
  const engine::Quat rotation = engine::math::FromToRotation(engine::math::Forward(), toLeader);
  engine::Transform* parent = pointsParent.get();
  engine::GameObject* slot = nullptr;
  if (slotTemplate) {
    slot = engine::Instantiate(slotTemplate, place, rotation, parent);
  } else {
    // A formation without its template still gets bare points, so the army can join.
    if (_busyPointCheckers.empty())
      engine::LogWarning(
          fmt::format("ARMY: {}.slotTemplate is not set; making bare slots", gameObject()->name()));
    slot = engine::GameObject::Create(fmt::format("Slot {}", _busyPointCheckers.size()), parent);
    slot->transform()->SetPositionAndRotation(place, rotation);
  }
  // Leaving here adds to neither list, which keeps _busyPointCheckers and poses matched index by
  // index.
  if (!slot) return;
  auto* checker = slot->GetComponent<BusyPointChecker>();
  if (!checker) checker = slot->AddComponent<BusyPointChecker>();
  _busyPointCheckers.emplace_back(checker);
  poses.push_back(place);
}
