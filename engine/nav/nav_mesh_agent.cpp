// [SECTION] NavMeshAgent
// [SECTION] NavigationSystem
// [SECTION] registration and the frame hook
#include "engine/nav/nav_mesh_agent.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// Closer than this to where the agent last put its transform counts as
// unmoved: a parent's world/local round trip changes the last bits.
constexpr float kOutsideMoveEpsilon = 1e-4f;
// Below this speed the direction of travel is noise, so the agent keeps its facing.
constexpr float kTurnMinSpeed = 0.05f;
}  // namespace

// ============================================================================
// [SECTION] NavMeshAgent
// ============================================================================

NavMeshAgent::~NavMeshAgent() {
  // The pointer is already null when the agent was disabled or when the system was destroyed
  // first, because ~NavigationSystem clears it in its remaining agents.
  if (system_) {
    // Unplace has to come first: it finds the crowd through system_, which Remove sets to null.
    Unplace();
    system_->Remove(this);
  }
}

// The gate to the crowd for the agent's methods. It is null until OnEnable has registered the
// agent, and again while the system's crowd is not running, so callers test it instead of tracking
// load state themselves.
Crowd* NavMeshAgent::CrowdOrNull() const {
  return system_ && system_->IsReady() ? &system_->crowd() : nullptr;
}

// Copies the designer fields into one parameter block, used both for the first placement and for
// later updates. The default areaMask of -1 casts to 0xFFFFFFFF, so its 32 bits are all set.
CrowdAgentParams NavMeshAgent::BuildParams() const {
  return CrowdAgentParams{
      .radius = radius,
      .height = height,
      .speed = speed,
      .acceleration = acceleration,
      .angularSpeed = angularSpeed,
      .stoppingDistance = stoppingDistance,
      .areaMask = static_cast<uint32_t>(areaMask),
      .separationWeight = separationWeight,
      .avoidanceQuality = avoidanceQuality,
      .followAvoidanceQuality = followAvoidanceQuality,
      .followQueryRange = followQueryRange,
      .followAvoidanceInterval = followAvoidanceInterval,
  };
}

// Sends the whole parameter block to a placed agent. An unplaced agent just keeps the new field
// values, and Place reads them later through BuildParams. Writing a public field directly does not
// reach the crowd until a setter or Place runs.
void NavMeshAgent::PushParams() {
  if (Crowd* c = CrowdOrNull(); c && id_) c->SetParams(id_, BuildParams());
}

// The comma operator makes this two steps: the field is stored first, then pushed, so BuildParams
// sees the new value.
void NavMeshAgent::SetSpeed(float v) { speed = v, PushParams(); }
void NavMeshAgent::SetAcceleration(float v) { acceleration = v, PushParams(); }
void NavMeshAgent::SetStoppingDistance(float v) { stoppingDistance = v, PushParams(); }
void NavMeshAgent::SetRadius(float v) { radius = v, PushParams(); }
void NavMeshAgent::SetHeight(float v) { height = v, PushParams(); }
void NavMeshAgent::SetAreaMask(int v) { areaMask = v, PushParams(); }

void NavMeshAgent::OnEnable() {
  GameObject* g = gameObject();
  // Without a scene there is no system to join, so system_ stays null and the other methods take
  // their no-crowd branch.
  if (!g || !g->scene()) return;
  // Registration precedes Place because CrowdOrNull needs system_. If no mesh is loaded yet, Place
  // does nothing and the agent waits in the list for Load.
  g->scene()->System<NavigationSystem>().Add(this);
  Place();
}

void NavMeshAgent::OnDisable() {
  Unplace();
  if (system_) system_->Remove(this);
}

void NavMeshAgent::OnDestroy() {
  // Does nothing after OnDisable, as the id and the system pointer are both cleared by then.
  Unplace();
  if (system_) system_->Remove(this);
}

void NavMeshAgent::Place() {
  Crowd* c = CrowdOrNull();
  // The id test keeps one component from entering the crowd twice.
  if (!c || id_) return;
  Transform* t = transform();
  // The crowd works at mesh height. With the transform at y 1.5 and baseOffset 0.5, the agent is
  // placed at y 1.0; WriteTransform adds the 0.5 back.
  const Vec3 at = t->position() - Vec3(0, baseOffset, 0);
  id_ = c->Add(at, BuildParams());
  if (!id_) {
    // One warning per spell off the mesh: the flag is shared with SetDestination and cleared by a
    // successful placement.
    if (!warnedOffMesh_)
      LogWarning(
          fmt::format("NAV: {}: no navigation mesh near ({}, {}, {}); the agent stays off "
                      "the mesh",
                      name(), at.x, at.y, at.z));
    warnedOffMesh_ = true;
    return;
  }
  warnedOffMesh_ = false;
  // The stop flag lives in the component, so it survives being switched off and has to be handed
  // to the new crowd agent.
  c->SetStopped(id_, isStopped_);
  // Onto the mesh at once, as the agent stands there from now on.
  WriteTransform(0);
}

void NavMeshAgent::Unplace() {
  if (!id_) return;
  if (Crowd* c = CrowdOrNull()) c->Remove(id_);
  // Cleared even when the crowd is no longer running, so a stale id cannot be used with a later
  // crowd.
  id_ = {};
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  // Stored before the checks, so Destination can report it even when the request fails. Place does
  // not replay it: a request made off the mesh has to be made again.
  requestedDestination_ = target;
  Crowd* c = CrowdOrNull();
  if (!c || !id_) {
    if (!warnedOffMesh_)
      LogWarning(
          fmt::format("NAV: {}: SetDestination on an agent that is not on the navigation "
                      "mesh",
                      name()));
    warnedOffMesh_ = true;
    return false;
  }
  return c->SetDestination(id_, target);
}

Vec3 NavMeshAgent::Destination() const {
  Crowd* c = CrowdOrNull();
  return c && c->HasDestination(id_) ? c->Destination(id_) : requestedDestination_;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  // Remembered also while unplaced; Place applies it.
  isStopped_ = stopped;
  if (Crowd* c = CrowdOrNull(); c && id_) c->SetStopped(id_, stopped);
}

void NavMeshAgent::ResetPath() {
  if (Crowd* c = CrowdOrNull(); c && id_) c->ResetPath(id_);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  Crowd* c = CrowdOrNull();
  if (!c || !id_) return false;
  // On failure the transform and lastWritten_ are left as they were.
  if (!c->Warp(id_, position - Vec3(0, baseOffset, 0))) return false;
  // Also refreshes lastWritten_, so the next Step does not take the jump for an outside move. The
  // zero time leaves the rotation alone.
  WriteTransform(0);
  return true;
}

Vec3 NavMeshAgent::Velocity() const {
  Crowd* c = CrowdOrNull();
  return c ? c->Velocity(id_) : Vec3(0);
}

Vec3 NavMeshAgent::DesiredVelocity() const {
  Crowd* c = CrowdOrNull();
  return c ? c->DesiredVelocity(id_) : Vec3(0);
}

float NavMeshAgent::RemainingDistance() const {
  Crowd* c = CrowdOrNull();
  return c ? c->RemainingDistance(id_) : 0.0f;
}

// A path still being planned does not count, nor does one that came out Invalid; a caller waiting
// for a result has to look at PathPending as well.
bool NavMeshAgent::HasPath() const {
  Crowd* c = CrowdOrNull();
  return c && c->HasDestination(id_) && !c->PathPending(id_) &&
         c->PathStatus(id_) != NavPathStatus::Invalid;
}

bool NavMeshAgent::PathPending() const {
  Crowd* c = CrowdOrNull();
  return c && c->PathPending(id_);
}

NavPathStatus NavMeshAgent::PathStatus() const {
  Crowd* c = CrowdOrNull();
  return c ? c->PathStatus(id_) : NavPathStatus::Invalid;
}

Vec3 NavMeshAgent::NextPosition() const {
  Crowd* c = CrowdOrNull();
  // Off the mesh this falls back to the transform lowered by baseOffset, so both branches give a
  // point at mesh height.
  return c && id_ ? c->Position(id_) : transform()->position() - Vec3(0, baseOffset, 0);
}

void NavMeshAgent::FollowOutsideMove() {
  // With updatePosition off, the transform is not driven by the agent, so its moves say nothing
  // about where the agent should be.
  if (!updatePosition) return;
  Transform* t = transform();
  const Vec3 now = t->position();
  // A tween step of 0.01 passes this test, while a rounding difference of 0.00005 is ignored and
  // the crowd keeps its own position.
  if (glm::distance(now, lastWritten_) <= kOutsideMoveEpsilon) return;
  Crowd* c = CrowdOrNull();
  if (c) c->Move(id_, now - Vec3(0, baseOffset, 0));
}

void NavMeshAgent::WriteTransform(float dt) {
  Crowd* c = CrowdOrNull();
  if (!c || !id_) return;
  Transform* t = transform();
  if (updatePosition) t->SetPosition(c->Position(id_) + Vec3(0, baseOffset, 0));
  // Read back instead of reusing the value just set, so that rounding through a parent is already
  // included when FollowOutsideMove compares against it.
  lastWritten_ = t->position();
  // Place and Warp pass a dt of 0 and stop here, having updated the position alone.
  if (!updateRotation || angularSpeed <= 0 || dt <= 0) return;
  Vec3 v = c->Velocity(id_);
  // Flattened so that walking up or down a slope does not tilt the object.
  v.y = 0;
  // Also keeps a zero vector from reaching normalize.
  if (glm::length(v) < kTurnMinSpeed) return;
  const Quat facing = math::LookRotation(glm::normalize(v));
  // Limits the turn for this step: 120 degrees per second over 0.05 s gives at most 6 degrees.
  t->SetRotation(math::RotateTowards(t->rotation(), facing, angularSpeed * dt));
}

// ============================================================================
// [SECTION] NavigationSystem
// ============================================================================

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
  // Agents can outlive the system. Clearing both members keeps their destructors and getters from
  // reaching a system and crowd that are gone.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->id_ = {};
  }
}

void NavigationSystem::Add(NavMeshAgent* agent) {
  if (agent->system_ == this) return;
  agent->system_ = this;
  // The agent remembers its slot so that Remove needs no search.
  agent->systemIndex_ = agents_.size();
  agents_.push_back(agent);
}

// Fills the gap with the last agent. Removing slot 1 of 4 moves the agent from slot 3 to slot 1,
// sets its index to 1 and shortens the list; removing the last one just writes it onto itself.
// This reorders agents_, so it must not run inside a loop over that list. The crowd id is not
// touched here, which is why callers run Unplace beforehand.
void NavigationSystem::Remove(NavMeshAgent* agent) {
  if (agent->system_ != this) return;
  const size_t index = agent->systemIndex_;
  NavMeshAgent* last = agents_.back();
  agents_[index] = last;
  last->systemIndex_ = index;
  agents_.pop_back();
  agent->system_ = nullptr;
}

NavLoadReport NavigationSystem::Load(const NavGeometry& geometry, const NavSettings& settings,
                                     const std::string& cacheDir, std::string_view name) {
  // Besides dropping the old mesh this clears the agents' ids; Place would skip an agent that
  // still had one.
  Unload();
  NavLoadReport report = mesh_.LoadOrBake(geometry, settings, cacheDir, name);
  if (!mesh_.IsLoaded()) return report;
  // On failure the mesh stays loaded, so the static queries, which test the mesh and not the
  // crowd, can still answer.
  if (!crowd_.Init(mesh_)) {
    report.status = NavStatus::BuildFailed;
    return report;
  }
  for (NavMeshAgent* a : agents_) a->Place();
  return report;
}

void NavigationSystem::Unload() {
  // Ids are dropped without removing agents one by one, as the whole crowd is shut down next. The
  // agents stay registered for the next Load.
  for (NavMeshAgent* a : agents_) a->id_ = {};
  // The crowd was initialised on mesh_, so it goes before the mesh does.
  crowd_.Shutdown();
  mesh_.Unload();
}

// Outside moves are passed on before the update so the crowd starts from the real transforms.
// Results are written in a separate pass after it, and unplaced agents are skipped in both.
void NavigationSystem::Step(float dt) {
  if (!IsReady()) return;
  for (NavMeshAgent* a : agents_)
    if (a->id_) a->FollowOutsideMove();
  crowd_.Update(dt);
  for (NavMeshAgent* a : agents_)
    if (a->id_) a->WriteTransform(dt);
}

NavigationSystem* NavigationSystem::Active() {
  Runtime* rt = Runtime::Current();
  Scene* scene = rt ? rt->activeScene() : nullptr;
  NavigationSystem* sys = scene ? scene->FindSystem<NavigationSystem>() : nullptr;
  return sys && sys->mesh_.IsLoaded() ? sys : nullptr;
}

// The hit is reset first, so a false return without a mesh does not leave the caller an old
// result.
bool NavigationSystem::SamplePosition(const Vec3& point, NavMeshHit* hit, float maxDistance,
                                      uint32_t areaMask) {
  *hit = NavMeshHit{};
  NavigationSystem* sys = Active();
  return sys && sys->mesh_.SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask,
                                     NavPath* path) {
  *path = NavPath{};
  NavigationSystem* sys = Active();
  return sys && sys->mesh_.CalculatePath(from, to, areaMask, path);
}

void StepSceneNavigation(Scene& scene, float dt) {
  if (NavigationSystem* sys = scene.FindSystem<NavigationSystem>()) sys->Step(dt);
}

// ============================================================================
// [SECTION] registration and the frame hook
// ============================================================================

TURF_REGISTER_COMPONENT(NavMeshAgent, "NavMeshAgent", Component) {
  // Fields are bound to the members themselves, not the setters, so a value set this way reaches
  // the crowd through BuildParams. The strings are the names scene files use; renaming one breaks
  // existing scenes.
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("areaMask", &NavMeshAgent::areaMask)
      .Field("avoidanceQuality", &NavMeshAgent::avoidanceQuality)
      .Field("separationWeight", &NavMeshAgent::separationWeight)
      .Field("followAvoidanceQuality", &NavMeshAgent::followAvoidanceQuality)
      .Field("followQueryRange", &NavMeshAgent::followQueryRange)
      .Field("followAvoidanceInterval", &NavMeshAgent::followAvoidanceInterval)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
}

namespace {
// The constant exists for its initialiser, which registers the hook during static initialisation;
// its value is not read.
[[maybe_unused]] const bool kNavigationStepRegistered =
    RegisterFrameHook(FramePhase::Navigation, 0, [](Runtime& runtime) {
      if (Scene* scene = runtime.activeScene()) StepSceneNavigation(*scene, Time::deltaTime());
    });
}  // namespace

}  // namespace engine
