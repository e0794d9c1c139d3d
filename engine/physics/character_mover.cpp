// The walking character's mover: collide and slide on convex sweeps.
//
// One Move is: push out of anything the capsule starts inside; lift by the
// step offset; slide the horizontal part along what it meets (a few rounds);
// apply the vertical part; put the lift back down onto the ground. No gravity
// is added here, so a character that walks off a ledge keeps its height, as
// the game's leader does.
//
// Known limits: the capsule is always upright; moving platforms do not carry
// it; a ledge is climbed when it is no taller than stepOffset, whatever its
// depth.
#include <algorithm>
#include <cmath>

#include "engine/physics/collision_world_impl.h"

namespace engine {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kMinMove = 1e-6f;  // [m] below this a move is no move
// Normals this far downward mean the head hit something.
constexpr float kCeilingDot = -0.7f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

struct MoverFilter {
  const CollisionWorld::Impl* impl;
  const LayerMatrix* matrix;
  int layer;
  uint32_t body;

  bool Blocks(const btBroadphaseProxy* proxy) const {
    const auto& s = impl->slots[CollisionWorld::Impl::IndexOf(proxy)];
    if (s.def.isTrigger) return false;
    if (body != 0 && s.def.body == body) return false;
    return matrix->Collides(layer, s.def.layer);
  }
};

struct SweepHit : btCollisionWorld::ConvexResultCallback {
  MoverFilter filter;
  glm::vec3 motion{0.0f};
  bool found = false;
  glm::vec3 normal{0.0f};

  explicit SweepHit(const MoverFilter& f) : filter(f) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Blocks(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    glm::vec3 gn = ToGlm(n);
    float len = glm::length(gn);
    if (len <= 0.0f) return m_closestHitFraction;
    gn /= len;
    // A surface we are already leaving (touching it from the start) does
    // not stop the move; without this a character glued to a wall could not
    // step away from it.
    if (glm::dot(gn, motion) >= 0.0f) return m_closestHitFraction;
    found = true;
    normal = gn;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

struct Contacts : btCollisionWorld::ContactResultCallback {
  MoverFilter filter;
  const btCollisionObject* self = nullptr;
  float deepest = 0.0f;
  glm::vec3 push{0.0f};

  explicit Contacts(const MoverFilter& f) : filter(f) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Blocks(proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= deepest) return 0;
    // The normal lies on the second object and points at the first.
    glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
    if (w1->getCollisionObject() == self)
      n = -n;
    else if (w0->getCollisionObject() != self)
      return 0;
    deepest = depth;
    push = n * depth;
    return 0;
  }
};

struct Mover {
  const CollisionWorld::Impl& impl;
  MoverFilter filter;
  btCapsuleShape capsule;
  float skin;
  float walkableDot;

  // Fraction of `delta` that is free, and the normal of what stops it.
  bool Sweep(const glm::vec3& from, const glm::vec3& delta, float& fraction,
             glm::vec3& normal) const {
    if (glm::length(delta) < kMinMove) return false;
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
    SweepHit hit(filter);
    hit.motion = delta;
    impl.world->convexSweepTest(&capsule, a, b, hit);
    if (!hit.found) return false;
    fraction = hit.m_closestHitFraction;
    normal = hit.normal;
    return true;
  }

  void Depenetrate(glm::vec3& center) {
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    for (int i = 0; i < kDepenetrationIterations; ++i) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
      Contacts contacts(filter);
      contacts.self = &probe;
      impl.world->contactTest(&probe, contacts);
      if (contacts.deepest <= 0.0f) return;
      glm::vec3 dir = contacts.push / contacts.deepest;
      center += dir * (contacts.deepest + skin * 0.5f);
    }
  }

  uint8_t Classify(const glm::vec3& n) const {
    if (n.y >= walkableDot) return kCollidedBelow;
    if (n.y <= kCeilingDot) return kCollidedAbove;
    return kCollidedSides;
  }

  void Slide(glm::vec3& center, const glm::vec3& delta, uint8_t& flags) const {
    glm::vec3 remaining = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(remaining);
      if (len < kMinMove) return;
      float fraction;
      glm::vec3 n;
      if (!Sweep(center, remaining, fraction, n)) {
        center += remaining;
        return;
      }
      glm::vec3 dir = remaining / len;
      float travel = std::max(0.0f, fraction * len - skin);
      center += dir * travel;
      flags |= Classify(n);
      glm::vec3 rest = remaining - dir * travel;
      // Ground that may be walked bends the move along it; anything steeper
      // is treated as an upright wall, so it is slid along but never climbed.
      glm::vec3 plane = n;
      if (n.y < walkableDot) {
        plane = glm::vec3(n.x, 0.0f, n.z);
        float h = glm::length(plane);
        plane = h > 1e-6f ? plane / h : n;
      }
      rest -= plane * glm::dot(rest, plane);
      // Bouncing back against the wanted move means a corner: stop there.
      if (glm::dot(rest, delta) <= 0.0f) return;
      remaining = rest;
    }
  }
};

bool FiniteVec(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

MoveResult CollisionWorld::MoveCharacter(const CharacterShape& shape, const glm::vec3& position,
                                         const glm::vec3& motion) const {
  MoveResult result;
  result.position = position;
  if (!FiniteVec(position) || !FiniteVec(motion) || !FiniteVec(shape.center)) return result;

  float radius = std::max(std::isfinite(shape.radius) ? shape.radius : 0.0f, 1e-3f);
  float height = std::isfinite(shape.height) ? shape.height : 0.0f;
  float halfSegment = std::max(height * 0.5f - radius, 0.0f);
  float slope = std::clamp(std::isfinite(shape.slopeLimit) ? shape.slopeLimit : 45.0f, 0.0f, 90.0f);
  float step = std::max(std::isfinite(shape.stepOffset) ? shape.stepOffset : 0.0f, 0.0f);
  float skin = std::clamp(std::isfinite(shape.contactOffset) ? shape.contactOffset : 0.01f, 1e-4f,
                          radius * 0.5f);

  Mover mover{*impl_, MoverFilter{impl_.get(), &matrix_, shape.layer, shape.body},
              btCapsuleShape(radius, 2.0f * halfSegment), skin,
              std::cos(slope * 3.14159265358979f / 180.0f) - 1e-4f};

  glm::vec3 center = position + shape.center;
  mover.Depenetrate(center);

  uint8_t flags = kCollidedNone;
  glm::vec3 horizontal(motion.x, 0.0f, motion.z);
  float lift = 0.0f;
  if (glm::length(horizontal) >= kMinMove && step > 0.0f) {
    float fraction;
    glm::vec3 n;
    lift = mover.Sweep(center, {0.0f, step, 0.0f}, fraction, n)
               ? std::max(0.0f, fraction * step - skin)
               : step;
    center.y += lift;
  }
  mover.Slide(center, horizontal, flags);
  if (motion.y > 0.0f) mover.Slide(center, {0.0f, motion.y, 0.0f}, flags);

  // Settle: give back the lift and any downward motion, and look a little
  // further so that a character standing on ground knows it.
  float drop = lift + std::max(0.0f, -motion.y);
  if (motion.y <= 0.0f) {
    float probe = drop + 2.0f * skin;
    float fraction;
    glm::vec3 n;
    if (mover.Sweep(center, {0.0f, -probe, 0.0f}, fraction, n)) {
      float distance = fraction * probe;
      center.y -= std::clamp(distance - skin, 0.0f, drop);
      uint8_t kind = mover.Classify(n);
      if (kind == kCollidedBelow) result.grounded = true;
      if (distance <= drop + skin || kind == kCollidedBelow) flags |= kind;
    } else {
      center.y -= drop;
    }
  }

  result.position = center - shape.center;
  result.flags = flags;
  result.grounded = result.grounded || (flags & kCollidedBelow) != 0;
  return result;
}

}  // namespace engine
