/*
 * Keeps colliders in reusable slots, mirrors each into a Bullet collision object, and answers
 * trigger steps and overlap, ray and sweep queries from them. A setter resolves the handle,
 * changes the slot's def, then rebuilds the shape, moves the object or refilters it so that Bullet
 * follows. Bullet's broadphase proposes candidates by bounds, and the slot's own world shape
 * decides overlaps and ray hits; sphere casts take their hits from Bullet's sweep. Serials are
 * handed out in creation order and settle ties and sorting, so slot reuse does not disturb
 * results. StepTriggers compares with the step before it, so poses must be written first to count.
 */
#include "engine/physics/collision_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/collision_world_impl.h"
#include "engine/platform/log.h"

// [SECTION] helpers
// [SECTION] impl
// [SECTION] colliders
// [SECTION] layers
// [SECTION] triggers
// [SECTION] queries

namespace engine {

// [SECTION] helpers
namespace {

constexpr float kMinBulletExtent = 1e-4f;  // Bullet's shapes misbehave at zero size
// [m] Upper limit of a box's collision margin; RebuildShape goes lower for thin boxes.
constexpr float kBoxMargin = 0.01f;
constexpr float kFirstRayPiece = 8.0f;  // [m] most shots in a street end sooner

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const glm::vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A usable rotation or null: a zero quaternion has no direction to keep.
bool NormalizeRotation(glm::quat& q) {
  // The length test also catches NaN and infinite components, since either makes the length
  // non-finite. On failure q is left as it was.
  float len = glm::length(q);
  if (!Finite(len) || len < 1e-6f) return false;
  q /= len;
  return true;
}

std::string Who(uint64_t userId) { return fmt::format("collider {}", userId); }

// Checks what Add and the setters would otherwise turn into NaN poses.
bool ValidateShape(ShapeDef& shape, uint64_t userId) {
  // Values that are not finite cannot be repaired, so the shape is refused. Negative sizes and a
  // bad direction are corrected in place and logged, and the shape is still accepted.
  if (!Finite(shape.center) || !Finite(shape.size) || !Finite(shape.radius) ||
      !Finite(shape.height)) {
    LogError(fmt::format("PHYSICS: {}: field shape: size, radius, height or centre is not finite",
                         Who(userId)));
    return false;
  }
  if (shape.size.x < 0 || shape.size.y < 0 || shape.size.z < 0 || shape.radius < 0 ||
      shape.height < 0) {
    LogError(fmt::format("PHYSICS: {}: field shape: negative size taken as its absolute value",
                         Who(userId)));
    shape.size = glm::abs(shape.size);
    shape.radius = std::abs(shape.radius);
    shape.height = std::abs(shape.height);
  }
  if (shape.direction < 0 || shape.direction > 2) {
    LogError(fmt::format("PHYSICS: {}: field direction is {}, must be 0, 1 or 2; using 1",
                         Who(userId), shape.direction));
    shape.direction = 1;
  }
  return true;
}

// A bad layer is refused, not clamped: clamping would quietly put the collider under another
// layer's collision rules.
bool ValidLayer(int layer, uint64_t userId) {
  if (layer >= 0 && layer < kLayerCount) return true;
  LogError(fmt::format("PHYSICS: {}: field layer is {}, must be 0..31", Who(userId), layer));
  return false;
}

}  // namespace

// [SECTION] impl

bool CollisionWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                               btBroadphaseProxy* p1) const {
  // Only the yes or no matters here; StepTriggers asks MayPair again for the roles. Because of
  // this filter the pair cache holds zone and body pairs only, never two solids.
  uint32_t t, o;
  return impl->MayPair(IndexOf(p0), IndexOf(p1), t, o);
}

// The matrix is borrowed, not copied, so a change to the owner's matrix is seen by the next
// MayPair. The filter is installed before any object can be added, as pairs are filtered when they
// form.
CollisionWorld::Impl::Impl(const LayerMatrix* m) : matrix(m) {
  pairFilter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
  // Poses update their own bounds as they are written; nothing else moves.
  world->setForceUpdateAllAabbs(false);
}

CollisionWorld::Impl::~Impl() {
  // Objects leave the world while the broadphase is still alive to release their proxies. The
  // world goes next, ahead of the dispatcher, broadphase and config it only points to.
  for (Slot& s : slots)
    if (s.inWorld) world->removeCollisionObject(s.object.get());
  world.reset();
}

// Every public call with a handle passes through here. The generation must match as well as the
// index, so a handle to a removed collider fails even when its slot has a new owner.
CollisionWorld::Impl::Slot* CollisionWorld::Impl::Resolve(ColliderHandle h) {
  if (h.generation == 0 || h.index >= slots.size()) return nullptr;
  Slot& s = slots[h.index];
  return (s.live && s.generation == h.generation) ? &s : nullptr;
}

const CollisionWorld::Impl::Slot* CollisionWorld::Impl::Resolve(ColliderHandle h) const {
  // The cast only shares the checks; the other overload writes nothing.
  return const_cast<Impl*>(this)->Resolve(h);
}

// Decides whether two slots form a trigger pair and which one is the zone. A zone holds only
// colliders that belong to a body, so a trigger and a bodiless wall never pair, and neither do two
// solids. The outputs are written only when the result is true.
bool CollisionWorld::Impl::MayPair(uint32_t a, uint32_t b, uint32_t& trigger,
                                   uint32_t& other) const {
  const Slot& A = slots[a];
  const Slot& B = slots[b];
  if (!A.live || !B.live || a == b) return false;
  if (A.def.body != 0 && A.def.body == B.def.body) return false;
  if (!matrix->Collides(A.def.layer, B.def.layer)) return false;
  bool aHoldsB = A.def.isTrigger && B.def.body != 0;
  bool bHoldsA = B.def.isTrigger && A.def.body != 0;
  // Without this choice the roles would depend on the order in which the broadphase names the two.
  // With serials 3 and 7, slot 3 is the zone either way round.
  if (aHoldsB && bHoldsA) {
    // Two trigger bodies: one pair, the older one as the zone.
    aHoldsB = A.serial < B.serial;
    bHoldsA = !aHoldsB;
  }
  if (aHoldsB) {
    trigger = a;
    other = b;
    return true;
  }
  if (bHoldsA) {
    trigger = b;
    other = a;
    return true;
  }
  return false;
}

// Makes a new Bullet shape for the current def, needed whenever sizes or scale change because the
// scale is worked into the dimensions. The caller must have validated the def.
void CollisionWorld::Impl::RebuildShape(Slot& s) {
  s.world = physics::MakeWorldShape(s.def.shape, s.def.position, s.def.rotation, s.def.scale);
  std::unique_ptr<btCollisionShape> shape;
  switch (s.world.type) {
    case ShapeType::Box: {
      glm::vec3 half = glm::max(s.world.half, glm::vec3(kMinBulletExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      float minHalf = std::min(half.x, std::min(half.y, half.z));
      // The margin must fit inside the box. A half extent of 0.004 gives a margin of 0.002, while
      // anything from 0.02 upwards keeps the full 0.01.
      box->setMargin(std::min(kBoxMargin, minHalf * 0.5f));
      shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(s.world.radius, kMinBulletExtent));
      break;
    case ShapeType::Capsule: {
      float r = std::max(s.world.radius, kMinBulletExtent);
      // Bullet measures a capsule between its cap centres, without the caps, hence twice the half
      // segment and not the tip-to-tip height.
      float h = 2.0f * s.world.halfSegment;
      if (s.world.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (s.world.direction == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
  }
  // The object is out of the world while its shape changes, so its old proxy and pairs are dropped
  // and Insert takes fresh bounds. The object is pointed at the new shape before the old one is
  // freed, so it never refers to a dead shape.
  bool wasIn = s.inWorld;
  if (wasIn) Extract(s);
  s.object->setCollisionShape(shape.get());
  s.shape = std::move(shape);
  UpdateTransform(s);
  if (wasIn) Insert(s);
}

// Moves a collider without touching its Bullet shape. The slot's world shape is refreshed even
// outside the world, so Bounds and a later Insert see the current pose.
void CollisionWorld::Impl::UpdateTransform(Slot& s) {
  s.world = physics::MakeWorldShape(s.def.shape, s.def.position, s.def.rotation, s.def.scale);
  const glm::quat& q = s.def.rotation;
  // btQuaternion takes w last, whereas the glm constructor takes it first. The position is the
  // shape's world centre, not the owner's origin, because the Bullet shapes are centred on
  // themselves.
  btTransform t(btQuaternion(q.x, q.y, q.z, q.w), ToBt(s.world.center));
  s.object->setWorldTransform(t);
  // Automatic bounds updates are off, so without this call the broadphase would go on finding the
  // collider at its old place. An object outside the world has no proxy to update.
  if (s.inWorld) {
    world->updateSingleAabb(s.object.get());
    ++boundsUpdates;
  }
}

// Shape and transform must be set beforehand, as Bullet computes the proxy's bounds from them on
// adding. Repeated calls do nothing.
void CollisionWorld::Impl::Insert(Slot& s) {
  if (s.inWorld) return;
  world->addCollisionObject(s.object.get());
  s.inWorld = true;
}

void CollisionWorld::Impl::Extract(Slot& s) {
  if (!s.inWorld) return;
  world->removeCollisionObject(s.object.get());
  s.inWorld = false;
}

// Bullet consults the pair filter when a pair forms and then keeps the answer. Taking the object
// out and back in drops its pairs and has them judged by the new layer, body or trigger flag.
void CollisionWorld::Impl::Refilter(Slot& s) {
  if (!s.inWorld) return;
  Extract(s);
  Insert(s);
}

void CollisionWorld::Impl::ForgetOccupancy(uint32_t index) {
  // Erasing keeps the order of the rest, which the merge in StepTriggers relies on.
  std::erase_if(occupied,
                [index](const Occupancy& o) { return o.trigger == index || o.other == index; });
}

// [SECTION] colliders

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>(&matrix_)) {}
// Defaulted here because the unique_ptr needs the complete Impl type to delete it.
CollisionWorld::~CollisionWorld() = default;

// Everything is validated on a copy before a slot is taken, so a refused collider returns a null
// handle and changes nothing.
ColliderHandle CollisionWorld::Add(const ColliderDef& input) {
  ColliderDef def = input;
  if (!ValidateShape(def.shape, def.userId)) return {};
  if (!ValidLayer(def.layer, def.userId)) return {};
  if (!Finite(def.position) || !Finite(def.scale) || !NormalizeRotation(def.rotation)) {
    LogError(fmt::format("PHYSICS: {}: field pose: position, rotation or scale is not usable",
                         Who(def.userId)));
    return {};
  }

  uint32_t index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  // The reference is taken after the list may have grown, so growth cannot leave it dangling.
  Impl::Slot& s = impl_->slots[index];
  s.live = true;
  s.inWorld = false;
  s.warnedBadPose = false;
  // A reused slot gets a new serial, so the collider sorts as the youngest whatever its index. Its
  // generation was already advanced by Remove.
  s.serial = impl_->nextSerial++;
  s.def = def;
  s.object = std::make_unique<btCollisionObject>();
  s.object->setUserIndex(static_cast<int>(index));
  if (def.isTrigger)
    s.object->setCollisionFlags(s.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A disabled collider gets its object and shape as well, so enabling it later is only an Insert.
  impl_->RebuildShape(s);
  if (def.enabled) impl_->Insert(s);
  ++liveCount_;
  return impl_->HandleOf(index);
}

bool CollisionWorld::Remove(ColliderHandle h) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  // The world lets go of the object before it is destroyed, and the object goes before the shape
  // it points to.
  impl_->Extract(*s);
  // Remembered pairs name slots by index. Left in place, they would report an Exit under the
  // handle of whatever collider takes this slot next; dropping them means that removal raises no
  // Exit.
  impl_->ForgetOccupancy(h.index);
  s->object.reset();
  s->shape.reset();
  s->live = false;
  // Skip 0 on wrap-around: it is the null generation.
  if (++s->generation == 0) s->generation = 1;
  impl_->freeSlots.push_back(h.index);
  --liveCount_;
  return true;
}

bool CollisionWorld::IsValid(ColliderHandle h) const { return impl_->Resolve(h) != nullptr; }

bool CollisionWorld::SetPose(ColliderHandle h, const glm::vec3& position,
                             const glm::quat& rotation) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  // Passing the stored scale keeps this route on the cheaper transform update, with no new shape.
  return SetPose(h, position, rotation, s->def.scale);
}

bool CollisionWorld::SetPose(ColliderHandle h, const glm::vec3& position, const glm::quat& rotation,
                             const glm::vec3& scale) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  glm::quat q = rotation;
  if (!Finite(position) || !Finite(scale) || !NormalizeRotation(q)) {
    // Once per collider: a broken pose usually repeats every frame.
    if (!s->warnedBadPose)
      LogError(fmt::format("PHYSICS: {}: field pose: not finite; the collider keeps its last pose",
                           Who(s->def.userId)));
    s->warnedBadPose = true;
    return false;
  }
  // The same pose written again (an agent standing still rewrites its own)
  // leaves the broadphase alone.
  if (position == s->def.position && q == s->def.rotation && scale == s->def.scale) return true;
  s->def.position = position;
  // The normalised rotation is stored, so the comparison above also matches when a caller repeats
  // an unnormalised one.
  s->def.rotation = q;
  if (scale != s->def.scale) {
    s->def.scale = scale;
    impl_->RebuildShape(*s);
  } else {
    impl_->UpdateTransform(*s);
  }
  return true;
}

bool CollisionWorld::SetShape(ColliderHandle h, const ShapeDef& shape) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  // Validation may correct sizes, so it works on a copy. If it fails, the collider keeps its
  // former shape.
  ShapeDef checked = shape;
  if (!ValidateShape(checked, s->def.userId)) return false;
  s->def.shape = checked;
  impl_->RebuildShape(*s);
  return true;
}

// Switching off forgets the pairs without an Exit, so a collider switched on again inside a zone
// counts as newly entered at the next step.
bool CollisionWorld::SetEnabled(ColliderHandle h, bool enabled) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  if (s->def.enabled == enabled) return true;
  s->def.enabled = enabled;
  if (enabled) {
    impl_->Insert(*s);
  } else {
    impl_->Extract(*s);
    impl_->ForgetOccupancy(h.index);
  }
  return true;
}

// Remembered pairs are kept here, unlike in SetEnabled: a zone turned solid still reports Exit for
// its occupants at the next StepTriggers.
bool CollisionWorld::SetTrigger(ColliderHandle h, bool isTrigger) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  if (s->def.isTrigger == isTrigger) return true;
  s->def.isTrigger = isTrigger;
  int flags = s->object->getCollisionFlags();
  if (isTrigger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s->object->setCollisionFlags(flags);
  impl_->Refilter(*s);
  return true;
}

bool CollisionWorld::SetLayer(ColliderHandle h, int layer) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s || !ValidLayer(layer, s->def.userId)) return false;
  if (s->def.layer == layer) return true;
  s->def.layer = layer;
  impl_->Refilter(*s);
  return true;
}

// The body id decides both whether zones see the collider and which colliders it can never pair
// with, so a change needs the pairs judged again.
bool CollisionWorld::SetBody(ColliderHandle h, uint32_t body) {
  Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  if (s->def.body == body) return true;
  s->def.body = body;
  impl_->Refilter(*s);
  return true;
}

// Points into the slot, not at a copy: later setter calls show through it, and after Remove the
// storage may pass to another collider.
const ColliderDef* CollisionWorld::Get(ColliderHandle h) const {
  const Impl::Slot* s = impl_->Resolve(h);
  return s ? &s->def : nullptr;
}

// A stale handle gives 0, which looks the same as a collider whose own id is 0; IsValid tells them
// apart.
uint64_t CollisionWorld::UserId(ColliderHandle h) const {
  const Impl::Slot* s = impl_->Resolve(h);
  return s ? s->def.userId : 0;
}

const physics::WorldShape* CollisionWorld::Shape(ColliderHandle h) const {
  const Impl::Slot* s = impl_->Resolve(h);
  return s ? &s->world : nullptr;
}

// Reads the bounds of the last written pose, for disabled colliders too. The outputs stay
// untouched when the handle is stale.
bool CollisionWorld::Bounds(ColliderHandle h, glm::vec3& min, glm::vec3& max) const {
  const Impl::Slot* s = impl_->Resolve(h);
  if (!s) return false;
  min = s->world.aabbMin;
  max = s->world.aabbMax;
  return true;
}

// [SECTION] layers

void CollisionWorld::SetLayerCollision(int a, int b, bool collide) {
  if (matrix_.Collides(a, b) == collide) return;
  // The change is made on a copy, because SetLayerMatrix compares with the current matrix and
  // would skip the refilter if that had been edited directly.
  LayerMatrix m = matrix_;
  m.Set(a, b, collide);
  SetLayerMatrix(m);
}

void CollisionWorld::SetLayerMatrix(const LayerMatrix& matrix) {
  if (matrix == matrix_) return;
  // Must come before the loop: the filter reads this matrix through a pointer while colliders are
  // inserted again.
  matrix_ = matrix;
  for (Impl::Slot& s : impl_->slots)
    if (s.live) impl_->Refilter(s);
}

// [SECTION] triggers

uint64_t CollisionWorld::BoundsUpdates() const { return impl_->boundsUpdates; }

// Finds the zone and body pairs that overlap now, compares them with those of the last step and
// returns Exit events first, then Enter, then Stay. The returned list is reused, so it holds only
// until the next call.
const std::vector<TriggerEvent>& CollisionWorld::StepTriggers() {
  Impl& m = *impl_;
#ifndef NDEBUG
  size_t live = 0;
  for (const Impl::Slot& s : m.slots) live += s.live;
  assert(live == liveCount_ && "the collider count lost track of the slots");
#endif
  m.broadphase.calculateOverlappingPairs(&m.dispatcher);
  m.current.clear();
  btBroadphasePairArray& pairs = m.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    uint32_t t, o;
    if (!m.MayPair(Impl::IndexOf(pairs[i].m_pProxy0), Impl::IndexOf(pairs[i].m_pProxy1), t, o))
      continue;
    const Impl::Slot& zone = m.slots[t];
    const Impl::Slot& body = m.slots[o];
    // The broadphase compares bounds only; two boxes may touch at a corner while the shapes inside
    // them do not.
    if (!physics::ShapesOverlap(zone.world, body.world)) continue;
    m.current.push_back({zone.serial, body.serial, t, o});
  }
  // The merge below needs both lists in the same order; the remembered list was sorted here one
  // step earlier.
  std::sort(m.current.begin(), m.current.end());

  m.events.clear();
  auto emit = [&](TriggerPhase phase, const Impl::Occupancy& o) {
    m.events.push_back({phase, m.HandleOf(o.trigger), m.HandleOf(o.other),
                        m.slots[o.trigger].def.userId, m.slots[o.other].def.userId});
  };
  // Three merge passes over the two sorted lists keep each group in order
  // without any extra buffer.
  for (int pass = 0; pass < 3; ++pass) {
    size_t i = 0, j = 0;
    while (i < m.occupied.size() || j < m.current.size()) {
      // The smaller head is present in one list only: old means left, new means entered. Equal
      // heads are a pair still overlapping, and both lists advance. With old {A, B} and new {B,
      // C}, the passes emit Exit A, Enter C and Stay B in turn.
      bool takeOld =
          j == m.current.size() || (i < m.occupied.size() && m.occupied[i] < m.current[j]);
      bool takeNew =
          i == m.occupied.size() || (j < m.current.size() && m.current[j] < m.occupied[i]);
      if (takeOld) {
        if (pass == 0) emit(TriggerPhase::Exit, m.occupied[i]);
        ++i;
      } else if (takeNew) {
        if (pass == 1) emit(TriggerPhase::Enter, m.current[j]);
        ++j;
      } else {
        if (pass == 2) emit(TriggerPhase::Stay, m.current[j]);
        ++i;
        ++j;
      }
    }
  }
  // The current pairs become the remembered ones, and the old buffer is cleared and refilled next
  // step.
  m.occupied.swap(m.current);
  return m.events;
}

size_t CollisionWorld::OccupantPairCount() const { return impl_->occupied.size(); }

// [SECTION] queries

namespace {

// Only gathers indices, leaving filters and exact tests to the caller. Returning true keeps the
// tree walk going.
struct AabbCollector : btBroadphaseAabbCallback {
  std::vector<uint32_t>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(CollisionWorld::Impl::IndexOf(proxy));
    return true;
  }
};

// Hits beyond the room in the span are dropped: five hits with room for three yield the three
// oldest and return 3, so a full span may mean there were more.
int CopyHits(const std::vector<std::pair<uint64_t, uint32_t>>& hits,
             const CollisionWorld::Impl& impl, std::span<ColliderHandle> out) {
  size_t n = std::min(hits.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = impl.HandleOf(hits[i].second);
  return static_cast<int>(n);
}

std::vector<ColliderHandle> HitsToVector(const std::vector<std::pair<uint64_t, uint32_t>>& hits,
                                         const CollisionWorld::Impl& impl) {
  std::vector<ColliderHandle> out(hits.size());
  CopyHits(hits, impl, out);
  return out;
}

// A radius of zero is accepted and acts as a point query.
bool UsableSphere(const glm::vec3& c, float r) { return Finite(c) && Finite(r) && r >= 0.0f; }
// Normalises q in place for the caller. Negative half extents pass, since the callers take their
// absolute value.
bool UsableBox(const glm::vec3& c, const glm::vec3& half, glm::quat& q) {
  return Finite(c) && Finite(half) && NormalizeRotation(q);
}

}  // namespace

// Leaves the matches in hitScratch, oldest collider first. The scratch lists are shared by all
// overlap queries of this world, so callers read them before the next query, and two threads must
// not query one world at once.
void CollisionWorld::Impl::Overlap(const physics::WorldShape& query, LayerBits mask,
                                   QueryTriggers triggers) const {
  candidateScratch.clear();
  hitScratch.clear();
  AabbCollector collect;
  collect.out = &candidateScratch;
  // Bullet declares aabbTest non-const although it only reads the tree. Disabled colliders have no
  // proxy in it and so are never candidates.
  const_cast<btDbvtBroadphase&>(broadphase)
      .aabbTest(ToBt(query.aabbMin), ToBt(query.aabbMax), collect);
  for (uint32_t index : candidateScratch) {
    const Slot& s = slots[index];
    if (!PassesQuery(s, mask, triggers)) continue;
    if (physics::ShapesOverlap(query, s.world)) hitScratch.push_back({s.serial, index});
  }
  std::sort(hitScratch.begin(), hitScratch.end());
}

std::vector<ColliderHandle> CollisionWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                          LayerBits mask,
                                                          QueryTriggers triggers) const {
  if (!UsableSphere(center, radius)) return {};
  impl_->Overlap(physics::MakeSphere(center, radius), mask, triggers);
  return HitsToVector(impl_->hitScratch, *impl_);
}

int CollisionWorld::OverlapSphere(const glm::vec3& center, float radius,
                                  std::span<ColliderHandle> out, LayerBits mask,
                                  QueryTriggers triggers) const {
  if (!UsableSphere(center, radius)) return 0;
  impl_->Overlap(physics::MakeSphere(center, radius), mask, triggers);
  return CopyHits(impl_->hitScratch, *impl_, out);
}

// Uses the same full search as OverlapSphere, so the two agree on what counts as a hit.
bool CollisionWorld::CheckSphere(const glm::vec3& center, float radius, LayerBits mask,
                                 QueryTriggers triggers) const {
  if (!UsableSphere(center, radius)) return false;
  impl_->Overlap(physics::MakeSphere(center, radius), mask, triggers);
  return !impl_->hitScratch.empty();
}

std::vector<ColliderHandle> CollisionWorld::OverlapBox(const glm::vec3& center,
                                                       const glm::vec3& halfExtents,
                                                       const glm::quat& rotation, LayerBits mask,
                                                       QueryTriggers triggers) const {
  glm::quat q = rotation;
  if (!UsableBox(center, halfExtents, q)) return {};
  impl_->Overlap(physics::MakeBox(center, glm::abs(halfExtents), q), mask, triggers);
  return HitsToVector(impl_->hitScratch, *impl_);
}

int CollisionWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                               const glm::quat& rotation, std::span<ColliderHandle> out,
                               LayerBits mask, QueryTriggers triggers) const {
  glm::quat q = rotation;
  if (!UsableBox(center, halfExtents, q)) return 0;
  impl_->Overlap(physics::MakeBox(center, glm::abs(halfExtents), q), mask, triggers);
  return CopyHits(impl_->hitScratch, *impl_, out);
}

bool CollisionWorld::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation, LayerBits mask,
                              QueryTriggers triggers) const {
  glm::quat q = rotation;
  if (!UsableBox(center, halfExtents, q)) return false;
  impl_->Overlap(physics::MakeBox(center, glm::abs(halfExtents), q), mask, triggers);
  return !impl_->hitScratch.empty();
}

namespace {

// Tests each collider the tree proposes exactly against the whole ray and keeps the nearest. Equal
// distances go to the lower serial, so the older collider wins.
struct RayCollector : btBroadphaseRayCallback {
  const CollisionWorld::Impl* impl = nullptr;
  glm::vec3 origin{0.0f}, direction{0.0f};
  LayerBits mask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  float maxDistance = 0.0f;  // [m] from the ray's true origin
  uint32_t ignoreBody = 0;
  bool found = false;
  float bestDistance = 0.0f;
  uint64_t bestSerial = 0;
  uint32_t bestIndex = 0;
  glm::vec3 bestNormal{0.0f};

  bool process(const btBroadphaseProxy* proxy) override {
    uint32_t index = CollisionWorld::Impl::IndexOf(proxy);
    const auto& s = impl->slots[index];
    if (!impl->PassesQuery(s, mask, triggers)) return true;
    if (ignoreBody != 0 && s.def.body == ignoreBody) return true;
    float t;
    glm::vec3 n;
    if (!physics::RayShape(s.world, origin, direction, maxDistance, t, n)) return true;
    if (!found || t < bestDistance || (t == bestDistance && s.serial < bestSerial)) {
      found = true;
      bestDistance = t;
      bestSerial = s.serial;
      bestIndex = index;
      bestNormal = n;
      // Later candidates need only be tested up to the best hit so far.
      maxDistance = t;
    }
    return true;
  }
};

// The direction may have any length; unit receives it normalised. An infinite distance is accepted
// and cut to kMaxCastDistance, while NaN and negative values are refused.
bool UsableCast(const glm::vec3& origin, const glm::vec3& direction, float& maxDistance,
                glm::vec3& unit) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f)
    return false;
  float len = glm::length(direction);
  if (len < 1e-12f) return false;
  unit = direction / len;
  maxDistance = std::min(maxDistance, CollisionWorld::kMaxCastDistance);
  return true;
}

}  // namespace

bool CollisionWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             CastHit& hit, LayerBits mask, QueryTriggers triggers,
                             uint32_t ignoreBody) const {
  glm::vec3 dir;
  if (!UsableCast(origin, direction, maxDistance, dir)) return false;
  RayCollector ray;
  ray.impl = impl_.get();
  ray.origin = origin;
  ray.direction = dir;
  ray.mask = mask;
  ray.triggers = triggers;
  ray.ignoreBody = ignoreBody;
  // Bullet's tree walk tests boxes with these inverses and signs. A ray parallel to an axis gets a
  // very large number in place of a division by zero.
  for (int i = 0; i < 3; ++i) {
    ray.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0.0f;
  }
  // The tree walk cannot shorten a ray once started, so a long shot would
  // visit every box along its whole length. Walk it in doubling pieces and
  // stop after the piece that holds a hit: anything nearer than that hit has
  // bounds crossing an earlier or the same piece, so nothing nearer is lost.
  float start = 0.0f;
  // A 100 m ray is walked as 0-8, 8-16, 16-32, 32-64 and 64-100.
  float end = std::min(maxDistance, kFirstRayPiece);
  while (true) {
    ray.maxDistance = ray.found ? ray.bestDistance : maxDistance;
    // The direction has unit length, so the walk's limit is simply the piece's length in metres.
    ray.m_lambda_max = end - start;
    impl_->broadphase.rayTest(ToBt(origin + dir * start), ToBt(origin + dir * end), ray);
    // A hit may lie beyond the piece that found it: bounds reaching into 0-8 can belong to a
    // surface at 12 m. Something at 10 m might still be missing then, so the walk goes on until
    // the best hit lies within the walked length.
    if ((ray.found && ray.bestDistance <= end) || end >= maxDistance) break;
    start = end;
    end = std::min(maxDistance, end * 2.0f);
  }
  if (!ray.found) return false;
  hit.distance = ray.bestDistance;
  hit.point = origin + dir * ray.bestDistance;
  hit.normal = ray.bestNormal;
  hit.collider = impl_->HandleOf(ray.bestIndex);
  hit.userId = impl_->slots[ray.bestIndex].def.userId;
  return true;
}

namespace {

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  // Hits this close in fraction count as a tie, settled by creation order.
  static constexpr btScalar kTie = 1e-6f;

  const CollisionWorld::Impl* impl = nullptr;
  physics::WorldShape start;
  LayerBits mask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  bool found = false;
  btScalar bestFraction = 1.0f;
  uint64_t bestSerial = 0;
  uint32_t bestIndex = 0;
  glm::vec3 bestNormal{0.0f}, bestPoint{0.0f};

  // Colliders the sphere already overlaps at its start are left out, so a cast begun inside
  // something reports what lies beyond it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& s = impl->slots[CollisionWorld::Impl::IndexOf(proxy)];
    return impl->PassesQuery(s, mask, triggers) && !physics::ShapesOverlap(start, s.world);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    // Add stores the slot index as the object's user index, which leads back from Bullet's result
    // to the slot.
    uint32_t index = static_cast<uint32_t>(r.m_hitCollisionObject->getUserIndex());
    const auto& s = impl->slots[index];
    btScalar f = r.m_hitFraction;
    // A clearly smaller fraction wins outright; within kTie the older collider wins, even if its
    // fraction is a hair larger. Bullet's visiting order therefore does not settle near ties.
    bool better =
        !found || f < bestFraction - kTie || (f <= bestFraction + kTie && s.serial < bestSerial);
    if (better) {
      found = true;
      bestFraction = f;
      bestSerial = s.serial;
      bestIndex = index;
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                             r.m_hitNormalLocal;
      bestNormal = ToGlm(n);
      bestPoint = ToGlm(r.m_hitPointLocal);
    }
    // Let near-equal hits through so the tie rule above can see them.
    m_closestHitFraction = std::min<btScalar>(1.0f, bestFraction + 2 * kTie);
    return m_closestHitFraction;
  }
};

}  // namespace

bool CollisionWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                float maxDistance, CastHit& hit, LayerBits mask,
                                QueryTriggers triggers) const {
  if (!Finite(radius) || radius < 0.0f) return false;
  // Too small for a Bullet sphere, so the cast is treated as a ray.
  if (radius < kMinBulletExtent)
    return Raycast(origin, direction, maxDistance, hit, mask, triggers);
  glm::vec3 dir;
  // A sweep of zero length has no direction of travel to report a hit along, so it counts as a
  // miss.
  if (!UsableCast(origin, direction, maxDistance, dir) || maxDistance <= 0.0f) return false;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  SweepCollector sweep;
  sweep.impl = impl_.get();
  sweep.start = physics::MakeSphere(origin, radius);
  sweep.mask = mask;
  sweep.triggers = triggers;
  impl_->world->convexSweepTest(&sphere, from, to, sweep);
  if (!sweep.found) return false;
  glm::vec3 n = sweep.bestNormal;
  float len = glm::length(n);
  // A zero normal cannot be normalised; the reverse of the cast stands in for it. The flip below
  // keeps the normal facing the caster, as CastHit promises.
  n = len > 0.0f ? n / len : -dir;
  if (glm::dot(n, dir) > 0.0f) n = -n;
  // The fraction is relative to the clamped distance: 0.25 of a 20 m cast is 5 m, travelled by the
  // sphere's centre.
  hit.distance = sweep.bestFraction * maxDistance;
  hit.point = sweep.bestPoint;
  hit.normal = n;
  hit.collider = impl_->HandleOf(sweep.bestIndex);
  hit.userId = impl_->slots[sweep.bestIndex].def.userId;
  return true;
}

}  // namespace engine
