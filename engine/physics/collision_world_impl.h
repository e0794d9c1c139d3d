#pragma once
// Inside of CollisionWorld, shared by its source files only. Include nowhere
// else: it drags in Bullet.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/collision_world.h"
#include "engine/physics/shape_math.h"

namespace engine {

struct CollisionWorld::Impl {
  struct Slot {
    uint32_t generation = 1;
    bool live = false;
    bool inWorld = false;
    bool warnedBadPose = false;
    uint64_t serial = 0;  // creation order: breaks every tie
    ColliderDef def;
    physics::WorldShape world;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
  };

  // A zone and one body inside it, ordered by the zone's creation, then the body's.
  struct Occupancy {
    uint64_t triggerSerial;
    uint64_t otherSerial;
    uint32_t trigger;
    uint32_t other;
    friend bool operator<(const Occupancy& x, const Occupancy& y) {
      if (x.triggerSerial != y.triggerSerial) return x.triggerSerial < y.triggerSerial;
      return x.otherSerial < y.otherSerial;
    }
  };

  // Lets the broadphase keep only pairs that could ever be zone events, so
  // that solid-against-solid overlaps cost nothing in the trigger step.
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  explicit Impl(const LayerMatrix* matrix);
  ~Impl();

  Slot* Resolve(ColliderHandle h);
  const Slot* Resolve(ColliderHandle h) const;
  ColliderHandle HandleOf(uint32_t index) const { return {index, slots[index].generation}; }
  static uint32_t IndexOf(const btBroadphaseProxy* proxy) {
    return static_cast<uint32_t>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
  }

  // May these two ever form a zone pair? Fills which one is the zone.
  bool MayPair(uint32_t a, uint32_t b, uint32_t& trigger, uint32_t& other) const;
  bool PassesQuery(const Slot& s, LayerBits mask, QueryTriggers triggers) const {
    return ((mask >> s.def.layer) & 1u) && (triggers == QueryTriggers::Collide || !s.def.isTrigger);
  }

  void RebuildShape(Slot& s);
  void UpdateTransform(Slot& s);
  void Insert(Slot& s);
  void Extract(Slot& s);
  // Re-inserts so the broadphase re-asks PairFilter after a flag change.
  void Refilter(Slot& s);
  void ForgetOccupancy(uint32_t index);

  // Broadphase candidates of an AABB, then the exact test; hits sorted by
  // creation into `hitScratch`.
  void Overlap(const physics::WorldShape& query, LayerBits mask, QueryTriggers triggers) const;

  const LayerMatrix* matrix;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  uint64_t nextSerial = 1;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  PairFilter pairFilter;
  std::unique_ptr<btCollisionWorld> world;

  std::vector<Occupancy> occupied;   // sorted; as of the last step
  std::vector<Occupancy> current;    // scratch of the step
  std::vector<TriggerEvent> events;  // output of the step

  uint64_t boundsUpdates = 0;  // broadphase bounds written since the world began

  mutable std::vector<uint32_t> candidateScratch;
  mutable std::vector<std::pair<uint64_t, uint32_t>> hitScratch;
};

}  // namespace engine
