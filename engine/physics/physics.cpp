// [SECTION] the shared layer matrix
// [SECTION] PhysicsSystem
// [SECTION] colliders
// [SECTION] bodies
// [SECTION] Physics queries
// [SECTION] registration and the frame hook
#include "engine/physics/physics.h"

#include "engine/core/statics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace engine {

// [SECTION] the shared layer matrix
namespace {

// Layer collision is a project setting, shared by every scene's world.
LayerMatrix& SharedMatrix() {
  static LayerMatrix matrix;
  return matrix;
}
// The matrix from layers.json lasts until the statics are reset.
TURF_STATIC_RESET({ SharedMatrix() = LayerMatrix(); });

// Null only when there is no runtime or no active scene; with a scene, System returns a reference.
PhysicsSystem* ActiveSystem() {
  Runtime* rt = Runtime::Current();
  Scene* scene = rt ? rt->activeScene() : nullptr;
  return scene ? &scene->System<PhysicsSystem>() : nullptr;
}

// A query sees every pose written before it: what moved since the last
// push goes to the world first.
PhysicsSystem* QuerySystem() {
  PhysicsSystem* sys = ActiveSystem();
  if (sys) sys->SyncMoved();
  return sys;
}

uint32_t NextBodyId() {
  static uint32_t next = 0;
  // The increment comes first, so the first id is 1; after 0xFFFFFFFF the counter wraps to 0 and
  // is moved on to 1.
  if (++next == 0) next = 1;  // 0 means "no body"
  return next;
}

}  // namespace

// [SECTION] PhysicsSystem

PhysicsSystem::PhysicsSystem() { world_.SetLayerMatrix(SharedMatrix()); }

// Colliders can outlive the system. Clearing system_ makes their later OnDisable, OnDestroy and
// destructor do nothing instead of calling into a dead world.
PhysicsSystem::~PhysicsSystem() {
  for (Collider* c : colliders_) {
    c->system_ = nullptr;
    c->handle_ = {};
  }
}

// The user id is the component's address, stored by Register. It is turned back into a pointer
// only after the handle proves valid, so a removed collider gives null.
Collider* PhysicsSystem::ColliderOf(ColliderHandle h) const {
  if (!world_.IsValid(h)) return nullptr;
  return reinterpret_cast<Collider*>(static_cast<uintptr_t>(world_.UserId(h)));
}

namespace {

// The nearest enabled body at or above the collider's object.
uint32_t FindBody(const Collider& c) {
  // Starts at the collider's own object and climbs to the root. Within one object the component
  // order decides, and a switched-off controller or body is passed over, so the search goes on to
  // the next one above. 0 means that none was found.
  for (const Transform* t = c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject()->components()) {
      if (auto* cc = dynamic_cast<const CharacterController*>(comp.get()))
        if (cc->isActiveAndEnabled()) return cc->bodyId();
      if (auto* b = dynamic_cast<const PhysicsBody*>(comp.get()))
        if (b->bodyActive()) return b->bodyId();
    }
  }
  return 0;
}

}  // namespace

// Describes the component and its transform in one def and adds it. If the world refuses the def,
// system_ stays null: every later call guarded by system_ then skips this collider, and the next
// OnEnable tries again.
void PhysicsSystem::Register(Collider* c) {
  Transform* t = c->transform();
  ColliderDef def;
  def.shape = c->MakeShape();
  def.layer = c->gameObject()->layer();
  def.isTrigger = c->isTrigger;
  def.body = c->OwnBody() ? c->OwnBody() : FindBody(*c);
  def.userId = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c));
  def.position = t->position();
  // An upright collider is entered with no rotation, which matches MoveCharacter, where the
  // capsule never tilts. Push has to make the same choice.
  def.rotation = c->upright_ ? Quat(1, 0, 0, 0) : t->rotation();
  def.scale = t->lossyScale();
  c->handle_ = world_.Add(def);
  if (!c->handle_) {
    LogError(fmt::format("PHYSICS: object '{}': collider left out of the world (see above)",
                         EscapeForLog(c->gameObject()->name())));
    return;
  }
  // These cached values must equal what the def carried, because Push compares against them to
  // decide what to send.
  c->system_ = this;
  c->poseVersion_ = t->version();
  c->layer_ = def.layer;
  c->body_ = def.body;
  colliders_.push_back(c);
}

// The handle is used for the removal before it is cleared. With system_ null afterwards, the
// destructor does not unregister a second time after OnDestroy.
void PhysicsSystem::Unregister(Collider* c) {
  world_.Remove(c->handle_);
  std::erase(colliders_, c);
  c->handle_ = {};
  c->system_ = nullptr;
}

// Sends the world only what differs from the cached layer, body and pose version. The body is
// looked up only when forced, since that means a walk up the hierarchy; enabling a collider or
// switching a body forces it. The handle must be valid, so callers check system_ first.
void PhysicsSystem::Push(Collider* c, bool force) {
  Transform* t = c->transform();
  int layer = c->gameObject()->layer();
  if (layer != c->layer_) {
    c->layer_ = layer;
    world_.SetLayer(c->handle_, layer);
  }
  if (force) {
    uint32_t body = c->OwnBody() ? c->OwnBody() : FindBody(*c);
    if (body != c->body_) {
      c->body_ = body;
      world_.SetBody(c->handle_, body);
    }
  }
  uint64_t version = t->version();
  if (force || version != c->poseVersion_) {
    c->poseVersion_ = version;
    world_.SetPose(c->handle_, t->position(), c->upright_ ? Quat(1, 0, 0, 0) : t->rotation(),
                   t->lossyScale());
  }
}

// Visits every registered collider, moved or not, and leaves the list of moved transforms alone. A
// later SyncMoved may meet the same transforms again, but their versions then match and no pose is
// written.
void PhysicsSystem::SyncTransforms() {
  for (Collider* c : colliders_) Push(c, false);
}

// Drains the list of moved transforms and pushes the colliders on those objects. Colliders with no
// system or with another one are skipped, since their handles mean nothing in this world.
void PhysicsSystem::SyncMoved() {
  moved_.clear();
  Transform::TakeMoved(moved_);
  for (Transform* t : moved_)
    for (auto& comp : t->gameObject()->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->system_ == this) Push(c, false);
}

// Poses go in before the bodies move, so their fall probes meet up-to-date colliders, and again
// afterwards, so the zones are compared with where everything ended up. Between the two, a body's
// probe sees another body's colliders where the last push left them. With a dt of zero, below zero
// or NaN only the first push happens.
void PhysicsSystem::Step(float dt) {
  // Only what moved (or changed layer) since the last push: a static collider
  // is pushed once, when it joins.
  SyncMoved();
  // Zones stand still while the game is paused.
  if (!(dt > 0.0f)) return;
  if (!bodies_.empty()) {
    bodyScratch_ = bodies_;  // a body may be switched off by another's move
    // The search compares pointers only, so a body that has left bodies_ during the loop is never
    // dereferenced.
    for (Rigidbody* rb : bodyScratch_)
      if (std::find(bodies_.begin(), bodies_.end(), rb) != bodies_.end()) rb->Integrate(dt);
    SyncMoved();
  }
  events_ = world_.StepTriggers();
  for (const TriggerEvent& e : events_) Dispatch(e);
}

// A handler may remove or disable either collider while events are still being delivered. Get
// gives null for a removed one, so both cases end here.
bool PhysicsSystem::Live(const TriggerEvent& e) const {
  const ColliderDef* zone = world_.Get(e.trigger);
  const ColliderDef* other = world_.Get(e.other);
  return zone && other && zone->enabled && other->enabled;
}

// Tells both sides: first each component on the zone's object, with the other collider as
// argument, then each component on the other's object, with the zone. A zone object with 2
// components and a visitor with 3 make 5 calls.
void PhysicsSystem::Dispatch(const TriggerEvent& e) {
  if (!Live(e)) return;
  Collider* zone = ColliderOf(e.trigger);
  Collider* other = ColliderOf(e.other);
  auto call = [&](Collider* on, Collider* arg) {
    // Indexed: a call may add components to the object.
    const auto& comps = on->gameObject()->components();
    for (size_t i = 0; i < comps.size(); ++i) {
      // Asked again before every call, because the previous handler may have ended the pair.
      // Returning false also cancels the turn of the second object.
      if (!Live(e)) return false;
      Component* c = comps[i].get();
      switch (e.phase) {
        case TriggerPhase::Enter:
          c->OnTriggerEnter(arg);
          break;
        case TriggerPhase::Stay:
          c->OnTriggerStay(arg);
          break;
        case TriggerPhase::Exit:
          c->OnTriggerExit(arg);
          break;
      }
    }
    return true;
  };
  if (call(zone, other)) call(other, zone);
}

void StepScenePhysics(Scene& scene, float dt) {
  if (PhysicsSystem* sys = scene.FindSystem<PhysicsSystem>()) sys->Step(dt);
}

// [SECTION] colliders

Collider::~Collider() {
  // Covers a collider destroyed while still registered. After OnDestroy, or once the system itself
  // is gone, system_ is null and nothing happens.
  if (system_) system_->Unregister(this);
}

void Collider::Awake() {}

// The first enable registers the collider. Later ones switch the existing entry back on and force
// a push, because the body above it may have changed in the meantime.
void Collider::OnEnable() {
  if (!system_) {
    Scene* scene = gameObject()->scene();
    if (!scene) return;
    scene->System<PhysicsSystem>().Register(this);
    return;
  }
  system_->world().SetEnabled(handle_, true);
  system_->Push(this, true);
}

// The collider stays registered and keeps its handle, so enabling it again does not create a new
// entry. Only OnDestroy or the destructor removes it.
void Collider::OnDisable() {
  if (system_) system_->world().SetEnabled(handle_, false);
}

void Collider::OnDestroy() {
  if (system_) system_->Unregister(this);
}

// The field is written even when unregistered, as Register reads it later.
void Collider::SetIsTrigger(bool v) {
  isTrigger = v;
  if (system_) system_->world().SetTrigger(handle_, v);
}

void Collider::SetCenter(const Vec3& v) { Change(center, v); }

// Replaces the whole shape from the current fields. An unregistered collider needs nothing,
// because Register calls MakeShape itself.
void Collider::ShapeChanged() {
  if (system_) system_->world().SetShape(handle_, MakeShape());
}

// Gives two zero corners when the collider is not in a world, so callers cannot tell that case
// from the result alone.
void Collider::Bounds(Vec3& min, Vec3& max) const {
  min = max = Vec3(0.0f);
  if (system_) system_->world().Bounds(handle_, min, max);
}

// Sizes leave here unscaled, as in the other MakeShape methods; the world applies the scale that
// comes with the pose.
ShapeDef BoxCollider::MakeShape() const {
  ShapeDef s;
  s.type = ShapeType::Box;
  s.center = center;
  s.size = size;
  return s;
}
void BoxCollider::SetSize(const Vec3& v) { Change(size, v); }

ShapeDef SphereCollider::MakeShape() const {
  ShapeDef s;
  s.type = ShapeType::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}
void SphereCollider::SetRadius(float v) { Change(radius, v); }

ShapeDef CapsuleCollider::MakeShape() const {
  ShapeDef s;
  s.type = ShapeType::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}
void CapsuleCollider::SetRadius(float v) { Change(radius, v); }
void CapsuleCollider::SetHeight(float v) { Change(height, v); }
void CapsuleCollider::SetDirection(int v) { Change(direction, v); }

// [SECTION] bodies

PhysicsBody::PhysicsBody() : bodyId_(NextBodyId()) {}

// The state is settled before the refresh, because the forced pushes run FindBody, which asks each
// body whether it is active. OnDisable keeps the same order, so its colliders fall to the next
// active body above, or to 0.
void PhysicsBody::OnEnable() {
  active_ = true;
  RefreshColliders();
}

void PhysicsBody::OnDisable() {
  active_ = false;
  RefreshColliders();
}

void PhysicsBody::RefreshColliders() {
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
    if (c->system_) c->system_->Push(c, true);
}

void Rigidbody::OnEnable() {
  PhysicsBody::OnEnable();
  if (Scene* scene = gameObject()->scene()) scene->System<PhysicsSystem>().bodies_.push_back(this);
}

// FindSystem may return null, so a body switched off after the system has gone is harmless.
// Leaving bodies_ is what stops Step from integrating it.
void Rigidbody::OnDisable() {
  if (Scene* scene = gameObject()->scene())
    if (PhysicsSystem* sys = scene->FindSystem<PhysicsSystem>()) std::erase(sys->bodies_, this);
  PhysicsBody::OnDisable();
}

// Force and Acceleration gather until the next Integrate, where they are multiplied by dt; Impulse
// and VelocityChange alter the velocity at once. With mass 2, a push of 10 and dt 0.02, Force adds
// 0.1 to the velocity and Impulse adds 5. A mass that is not above zero counts as 1.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force / m;
      break;
    case ForceMode::Acceleration:
      pendingForce_ += force;
      break;
    case ForceMode::Impulse:
      velocity += force / m;
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
}

// Only noted here and carried out by the next Integrate; of several calls before it, the last one
// wins.
void Rigidbody::MovePosition(const Vec3& position) {
  hasMovePosition_ = true;
  movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  hasMoveRotation_ = true;
  moveRotation_ = rotation;
}

// Applies requested moves first, then forces, gravity and velocity. The velocity is updated before
// the position, so from rest with an acceleration of -10 and dt 0.1 it becomes -1 and the body
// drops 0.1 in that same step.
void Rigidbody::Integrate(float dt) {
  Transform* t = transform();
  if (hasMovePosition_) t->SetPosition(movePosition_);
  if (hasMoveRotation_ && !(constraints & kFreezeRotation)) t->SetRotation(moveRotation_);
  // Requests and forces are used up even by a kinematic body, so nothing piles up to burst out
  // when isKinematic is switched off. A rotation refused by the freeze flag is dropped, not kept.
  hasMovePosition_ = hasMoveRotation_ = false;
  Vec3 accel = pendingForce_;
  pendingForce_ = Vec3(0.0f);
  if (isKinematic) return;
  if (useGravity) accel.y += kGravity;
  velocity += accel * dt;
  // Clears the velocity itself, not just this step's movement, so gravity cannot build up speed
  // along a frozen axis.
  if (constraints & kFreezePositionX) velocity.x = 0;
  if (constraints & kFreezePositionY) velocity.y = 0;
  if (constraints & kFreezePositionZ) velocity.z = 0;
  Vec3 delta = velocity * dt;
  if (delta == Vec3(0.0f)) return;
  Vec3 p = t->position();
  if (delta.y < 0.0f) {
    // Without a solver, a falling body would sink through the street: stop
    // it with its origin on the first solid surface below.
    PhysicsSystem* sys =
        gameObject()->scene() ? gameObject()->scene()->FindSystem<PhysicsSystem>() : nullptr;
    CastHit hit;
    constexpr float kLift = 0.05f;  // [m] starts the probe just above the feet
    // The probe reaches exactly as far down as the planned fall: for delta.y = -0.2 it is 0.25
    // long and starts 0.05 up. The lift lets a body resting right on a surface find it again,
    // since the ray no longer starts there. The mask limits hits to layers that meet the body's
    // own, and bodyId() keeps it from landing on itself.
    if (sys && sys->world().Raycast(p + Vec3(0, kLift, 0), Vec3(0, -1, 0), kLift - delta.y, hit,
                                    SharedMatrix().Row(gameObject()->layer()),
                                    QueryTriggers::Ignore, bodyId())) {
      // A surface 0.12 below gives -0.12 instead of the full fall. One within the lift gives a
      // small positive value, which raises the body onto it. Sideways movement is left as it was.
      delta.y = hit.point.y - p.y;
      velocity.y = 0;
    }
  }
  t->SetPosition(p + delta);
}

CharacterController::CharacterController() : bodyId_(NextBodyId()) { upright_ = true; }

ShapeDef CharacterController::MakeShape() const {
  ShapeDef s;
  s.type = ShapeType::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

// Pushes the controller's own collider, sweeps the capsule, then writes the result to the
// transform and pushes again. Other colliders count where the last sync left them. A switched-off
// controller stays put and returns 0, with grounded_ and flags_ unchanged.
uint8_t CharacterController::Move(const Vec3& motion) {
  if (!system_ || !isActiveAndEnabled()) {
    LogWarning(
        fmt::format("PHYSICS: object '{}': Move called on a character controller that is "
                    "switched off",
                    EscapeForLog(gameObject()->name())));
    return 0;
  }
  // A direct position write or a tween since the last move is taken as is.
  system_->Push(this, false);
  Transform* t = transform();
  // Mirrored scales must not give a negative radius or height, but the centre keeps the sign so
  // that its offset is mirrored too. With scale (-2, 1, 1.5), radius 0.5 becomes 1.0 and a centre
  // x of 0.1 becomes -0.2. Step offset and skin width are not scaled.
  Vec3 s = glm::abs(t->lossyScale());
  CharacterShape shape;
  shape.center = center * t->lossyScale();
  shape.radius = radius * std::max(s.x, s.z);
  shape.height = height * s.y;
  shape.slopeLimit = slopeLimit;
  shape.stepOffset = stepOffset;
  shape.contactOffset = skinWidth;
  shape.layer = gameObject()->layer();
  shape.body = bodyId_;
  MoveResult r = system_->world().MoveCharacter(shape, t->position(), motion);
  t->SetPosition(r.position);
  grounded_ = r.grounded;
  flags_ = r.flags;
  // MoveCharacter leaves the world unchanged, so the new pose is sent now and not at the next
  // sync.
  system_->Push(this, false);
  return flags_;
}

// [SECTION] Physics queries

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

std::vector<Collider*> ToColliders(PhysicsSystem& sys, const std::vector<ColliderHandle>& hs) {
  std::vector<Collider*> out;
  out.reserve(hs.size());
  for (ColliderHandle h : hs)
    if (Collider* c = sys.ColliderOf(h)) out.push_back(c);
  return out;
}

// Fails when the handle no longer leads to a component, although point, normal and distance have
// been written by then.
bool FillHit(PhysicsSystem& sys, const CastHit& in, RaycastHit& out) {
  out.point = in.point;
  out.normal = in.normal;
  out.distance = in.distance;
  out.collider = sys.ColliderOf(in.collider);
  return out.collider != nullptr;
}

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  if (!sys) return {};
  return ToColliders(*sys, sys->world().OverlapSphere(center, radius, mask.value, triggers));
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results,
                                   LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  if (!sys || results.empty()) return 0;
  // Grows to the largest buffer asked for, then a steady frame allocates nothing.
  static std::vector<ColliderHandle> handles;
  // Kept between calls and never shrunk. The span below is still cut to the caller's size: after a
  // call with 32 places, one with 8 gets at most 8 hits. Entries of results past the returned
  // count are not touched.
  if (handles.size() < results.size()) handles.resize(results.size());
  int n = sys->world().OverlapSphere(center, radius,
                                     std::span<ColliderHandle>(handles.data(), results.size()),
                                     mask.value, triggers);
  for (int i = 0; i < n; ++i) results[i] = sys->ColliderOf(handles[i]);
  return n;
}

bool Physics::CheckSphere(const Vec3& center, float radius, LayerMask mask,
                          QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  return sys && sys->world().CheckSphere(center, radius, mask.value, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, LayerMask mask,
                                           QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  if (!sys) return {};
  return ToColliders(
      *sys, sys->world().OverlapBox(center, halfExtents, orientation, mask.value, triggers));
}

bool Physics::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                       LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  return sys && sys->world().CheckBox(center, halfExtents, orientation, mask.value, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  CastHit h;
  // On a miss the caller's hit keeps its old contents.
  if (!sys || !sys->world().Raycast(origin, direction, maxDistance, h, mask.value, triggers))
    return false;
  return FillHit(*sys, h, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* sys = QuerySystem();
  CastHit h;
  if (!sys ||
      !sys->world().SphereCast(origin, radius, direction, maxDistance, h, mask.value, triggers))
    return false;
  return FillHit(*sys, h, hit);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* sys = ActiveSystem()) sys->SyncTransforms();
}

// The world works on a matrix of its own, so a change has to be handed over as well as stored.
// Systems created later take the shared one in their constructor.
void Physics::SetLayerCollisionMatrix(std::span<const uint32_t> rows) {
  SharedMatrix() = LayerMatrix::FromRows(rows);
  if (PhysicsSystem* sys = ActiveSystem()) sys->world().SetLayerMatrix(SharedMatrix());
}

// An index outside the layer range changes nothing, because Set ignores it.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  SharedMatrix().Set(a, b, !ignore);
  if (PhysicsSystem* sys = ActiveSystem()) sys->world().SetLayerMatrix(SharedMatrix());
}

// Indices out of range read as ignored, since Collides is false for them.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !SharedMatrix().Collides(a, b); }

// [SECTION] registration and the frame hook

TURF_REGISTER_COMPONENT(Collider, "Collider", Component) {
  t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}
TURF_REGISTER_COMPONENT(BoxCollider, "BoxCollider", Collider) {
  t.Field("size", &BoxCollider::size);
}
TURF_REGISTER_COMPONENT(SphereCollider, "SphereCollider", Collider) {
  t.Field("radius", &SphereCollider::radius);
}
TURF_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider", Collider) {
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}
TURF_REGISTER_COMPONENT(Rigidbody, "Rigidbody", Component) {
  t.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("constraints", &Rigidbody::constraints)
      .Field("velocity", &Rigidbody::velocity);
}
TURF_REGISTER_COMPONENT(CharacterController, "CharacterController", Collider) {
  t.Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth);
}

namespace {
// The constant exists for its initialiser, which registers the hook during static initialisation.
[[maybe_unused]] const bool kPhysicsStepRegistered =
    RegisterFrameHook(FramePhase::Physics, 0, [](Runtime& runtime) {
      Scene* scene = runtime.activeScene();
      if (scene && scene->FindSystem<PhysicsSystem>())
        StepScenePhysics(*scene, Time::deltaTime());
      else
        Transform::ClearMoved();  // no world to bring up to date: keep the list short
    });
}  // namespace

}  // namespace engine
