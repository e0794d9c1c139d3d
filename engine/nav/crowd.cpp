#include "engine/nav/crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr int kMaxStraight = 256;
// A destination that moves less than this is slid along the surface rather
// than planned again: followers re-aim at a walking leader every frame, and a
// fresh plan each frame for hundreds of agents costs more than the whole step.
constexpr float kRetargetSlide = 3.0f;
// A destination asked for again within this of the one last planned for is
// the same destination: a soldier holding his slot re-aims every frame, and
// the nearest-polygon search alone was a fifth of a district frame.
constexpr float kSameDestination = 0.03f;

float Sane(float v, float fallback, float lo, float hi) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

}  // namespace

Crowd::Crowd() = default;
Crowd::~Crowd() { Shutdown(); }

bool Crowd::Init(const NavMesh& mesh) {
  Shutdown();
  if (!mesh.IsLoaded()) {
    LogError("NAV: crowd not started: no navigation mesh is loaded");
    return false;
  }
  const auto& cs = mesh.Settings().crowd;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(cs.maxAgents, cs.maxAgentRadius, mesh.Detour())) {
    LogError(fmt::format("NAV: crowd not started: no room for {} agents", cs.maxAgents));
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return false;
  }
  mesh_ = &mesh;
  capacity_ = cs.maxAgents;

  // Quality 1..4 maps to avoidance set 0..3, from cheap to thorough.
  struct Quality {
    unsigned char divs, rings, depth;
  };
  const Quality kQualities[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = kQualities[i].divs;
    p.adaptiveRings = kQualities[i].rings;
    p.adaptiveDepth = kQualities[i].depth;
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  filterCount_ = 1;
  filterMasks_[0] = 0xFFFFu;
  mesh_->FillFilter(kNavAllAreas, crowd_->getEditableFilter(0));
  warnedFilters_ = false;
  slots_.reserve(static_cast<size_t>(capacity_));
  return true;
}

void Crowd::Shutdown() {
  if (crowd_) dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_ = nullptr;
  // Slots stay, with new generations, so ids handed out before never match again.
  freeSlots_.clear();
  for (uint32_t i = static_cast<uint32_t>(slots_.size()); i-- > 0;) {
    Slot& s = slots_[i];
    if (s.used && ++s.generation == 0) s.generation = 1;
    s.used = false;
    s.crowdIndex = -1;
    freeSlots_.push_back(i);
  }
  agentCount_ = 0;
  capacity_ = 0;
  filterCount_ = 0;
}

Crowd::Slot* Crowd::Find(CrowdAgentId id) {
  if (id.IsNull() || id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  return (s.used && s.generation == id.generation) ? &s : nullptr;
}

const Crowd::Slot* Crowd::Find(CrowdAgentId id) const { return const_cast<Crowd*>(this)->Find(id); }

bool Crowd::IsValid(CrowdAgentId id) const { return Find(id) != nullptr; }

int Crowd::FilterFor(uint32_t areaMask) {
  uint32_t m = areaMask & 0xFFFFu;
  for (int i = 0; i < filterCount_; ++i)
    if (filterMasks_[i] == m) return i;
  if (filterCount_ >= static_cast<int>(filterMasks_.size())) {
    if (!warnedFilters_)
      LogWarning(fmt::format(
          "NAV: more than {} different area masks; agents with mask {:#x} walk every area",
          filterMasks_.size(), m));
    warnedFilters_ = true;
    return 0;
  }
  int i = filterCount_++;
  filterMasks_[i] = m;
  mesh_->FillFilter(m, crowd_->getEditableFilter(i));
  return i;
}

void Crowd::ApplyParams(Slot& s) {
  if (s.crowdIndex < 0) return;
  const CrowdAgentParams& a = s.params;
  // A halted agent has no top speed and steers around nobody, so it brakes
  // to a stand with its own acceleration while others still walk round it.
  const bool halted = s.stopped || s.braking;
  const int quality =
      s.following ? std::min(a.avoidanceQuality, a.followAvoidanceQuality) : a.avoidanceQuality;
  const bool avoid = !halted && quality > 0 && (!s.following || s.avoidThisFrame);
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = halted ? 0.0f : a.speed;
  // 8 radii rather than the usual 12: the avoidance sampling is most of a
  // crowd step and grows with every neighbour and wall seen, and agents in
  // our streets only need to see the next few metres.
  p.collisionQueryRange = a.radius * (s.following ? a.followQueryRange : 8.0f);
  p.pathOptimizationRange = a.radius * 30.0f;
  p.separationWeight = a.separationWeight;
  // No per-frame visibility shortcut (a raycast per agent per frame): the
  // periodic topology pass straightens paths that pushing has bent.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  if (!halted && a.separationWeight > 0) p.updateFlags |= DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
  p.queryFilterType = static_cast<unsigned char>(FilterFor(a.areaMask));
  crowd_->updateAgentParameters(s.crowdIndex, &p);
}

int Crowd::PlaceAgent(Slot& s, const Vec3& position) {
  NavMeshHit hit;
  if (!mesh_->FindPlacement(position, s.params.areaMask, &hit)) return -1;
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = s.params.radius;
  p.height = s.params.height;
  int idx = crowd_->addAgent(&hit.position.x, &p);
  if (idx < 0) return -1;
  s.crowdIndex = idx;
  ApplyParams(s);
  return idx;
}

namespace {
CrowdAgentParams Sanitize(const CrowdAgentParams& in, float maxRadius) {
  CrowdAgentParams d;
  CrowdAgentParams p = in;
  p.radius = Sane(p.radius, d.radius, 0.01f, maxRadius);
  p.height = Sane(p.height, d.height, 0.01f, 1000.0f);
  p.speed = Sane(p.speed, d.speed, 0.0f, 1000.0f);
  p.acceleration = Sane(p.acceleration, d.acceleration, 0.0f, 10000.0f);
  p.angularSpeed = Sane(p.angularSpeed, d.angularSpeed, 0.0f, 1e6f);
  p.stoppingDistance = Sane(p.stoppingDistance, d.stoppingDistance, 0.0f, 1e6f);
  p.separationWeight = Sane(p.separationWeight, d.separationWeight, 0.0f, 100.0f);
  p.avoidanceQuality = std::clamp(p.avoidanceQuality, 0, 4);
  p.followAvoidanceQuality = std::clamp(p.followAvoidanceQuality, 0, 4);
  p.followQueryRange = Sane(p.followQueryRange, d.followQueryRange, 0.5f, 8.0f);
  p.followAvoidanceInterval = std::clamp(p.followAvoidanceInterval, 1, 8);
  return p;
}
}  // namespace

CrowdAgentId Crowd::Add(const Vec3& position, const CrowdAgentParams& params) {
  if (!crowd_ || agentCount_ >= capacity_) return {};
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.params = Sanitize(params, mesh_->Settings().crowd.maxAgentRadius);
  if (PlaceAgent(s, position) < 0) {
    freeSlots_.push_back(index);
    return {};
  }
  s.used = true;
  ++agentCount_;
  return CrowdAgentId{index, s.generation};
}

bool Crowd::Remove(CrowdAgentId id) {
  Slot* s = Find(id);
  if (!s) return false;
  if (s->crowdIndex >= 0) crowd_->removeAgent(s->crowdIndex);
  s->crowdIndex = -1;
  s->used = false;
  if (++s->generation == 0) s->generation = 1;
  freeSlots_.push_back(id.index);
  --agentCount_;
  return true;
}

const CrowdAgentParams* Crowd::Params(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s ? &s->params : nullptr;
}

bool Crowd::SetParams(CrowdAgentId id, const CrowdAgentParams& params) {
  Slot* s = Find(id);
  if (!s) return false;
  CrowdAgentParams p = Sanitize(params, mesh_->Settings().crowd.maxAgentRadius);
  bool maskChanged = p.areaMask != s->params.areaMask;
  s->params = p;
  if (maskChanged) s->hasPlannedTarget = false;
  ApplyParams(*s);
  // Different areas may make the old path or destination illegal.
  if (maskChanged && s->hasDestination) SetDestination(id, s->destination);
  return true;
}

void Crowd::SetFollowing(Slot& s, bool following) {
  if (s.following == following) return;
  s.following = following;
  s.avoidThisFrame = true;
  ApplyParams(s);
}

bool Crowd::IsFollowing(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s && s->following;
}

void Crowd::RequestDestination(Slot& s) {
  if (s.crowdIndex < 0 || !s.hasDestination) return;
  crowd_->requestMoveTarget(s.crowdIndex, static_cast<dtPolyRef>(s.destinationRef),
                            &s.destination.x);
}

bool Crowd::SetDestination(CrowdAgentId id, const Vec3& target) {
  Slot* s = Find(id);
  if (!s) return false;
  // Compared with the target last planned for, not the last one asked for,
  // so a slow creep still re-plans once it adds up.
  if (s->hasDestination && s->hasPlannedTarget) {
    const Vec3 d = target - s->plannedTarget;
    if (glm::dot(d, d) < kSameDestination * kSameDestination) return true;
  }
  NavMeshHit hit;
  ++destinationSearches_;
  if (!mesh_->FindDestination(target, s->params.areaMask, &hit)) return false;
  s->plannedTarget = target;
  s->hasPlannedTarget = true;
  const bool had = s->hasDestination;
  const Vec3 old = s->destination;
  s->hasDestination = true;
  s->destination = hit.position;
  s->destinationRef = hit.polyRef;
  // Re-aimed a short way: the agent keeps station on something that moves.
  SetFollowing(*s, had && glm::distance(old, hit.position) < kRetargetSlide);
  if (had && glm::distance(old, hit.position) < 1e-4f) return true;

  dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
  if (had && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      glm::distance(old, hit.position) < kRetargetSlide) {
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    if (ag->corridor.moveTargetPosition(&hit.position.x, mesh_->Query(), filter)) {
      Vec3 reached = ToVec(ag->corridor.getTarget());
      Vec3 gap = reached - hit.position;
      // Slid all the way (no wall in between): keep the path, new end.
      if (gap.x * gap.x + gap.z * gap.z < 1e-4f) {
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        ag->targetRef = ag->corridor.getLastPoly();
        s->destination = reached;
        s->destinationRef = ag->targetRef;
        return true;
      }
    }
  }
  RequestDestination(*s);
  return true;
}

bool Crowd::ResetPath(CrowdAgentId id) {
  Slot* s = Find(id);
  if (!s) return false;
  s->hasDestination = false;
  s->hasPlannedTarget = false;
  s->destinationRef = 0;
  SetFollowing(*s, false);
  if (s->crowdIndex >= 0) crowd_->resetMoveTarget(s->crowdIndex);
  if (s->braking) {
    s->braking = false;
    ApplyParams(*s);
  }
  return true;
}

bool Crowd::SetStopped(CrowdAgentId id, bool stopped) {
  Slot* s = Find(id);
  if (!s) return false;
  if (s->stopped != stopped) {
    s->stopped = stopped;
    ApplyParams(*s);
  }
  return true;
}

bool Crowd::IsStopped(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s && s->stopped;
}

bool Crowd::Warp(CrowdAgentId id, const Vec3& position) {
  Slot* s = Find(id);
  if (!s) return false;
  NavMeshHit hit;
  if (!mesh_->FindPlacement(position, s->params.areaMask, &hit)) return false;
  // DetourCrowd has no teleport: the agent leaves and comes back, most likely
  // in another slot of its own, which our id hides.
  crowd_->removeAgent(s->crowdIndex);
  s->crowdIndex = -1;
  s->braking = false;
  if (PlaceAgent(*s, hit.position) < 0) {
    // The slot we just freed is there to take; failing here means the mesh changed.
    LogError("NAV: agent lost while warping");
    s->used = false;
    if (++s->generation == 0) s->generation = 1;
    freeSlots_.push_back(id.index);
    --agentCount_;
    return false;
  }
  RequestDestination(*s);
  return true;
}

bool Crowd::Move(CrowdAgentId id, const Vec3& position, float warpDistance) {
  Slot* s = Find(id);
  if (!s) return false;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
  if (glm::distance(ToVec(ag->npos), position) > warpDistance ||
      ag->state != DT_CROWDAGENT_STATE_WALKING)
    return Warp(id, position);
  const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
  if (!ag->corridor.movePosition(&position.x, mesh_->Query(), filter)) return false;
  dtVcopy(ag->npos, ag->corridor.getPos());
  return true;
}

Vec3 Crowd::Position(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s ? ToVec(crowd_->getAgent(s->crowdIndex)->npos) : Vec3(0);
}

Vec3 Crowd::Velocity(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s ? ToVec(crowd_->getAgent(s->crowdIndex)->vel) : Vec3(0);
}

Vec3 Crowd::DesiredVelocity(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s ? ToVec(crowd_->getAgent(s->crowdIndex)->dvel) : Vec3(0);
}

bool Crowd::HasDestination(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s && s->hasDestination;
}

Vec3 Crowd::Destination(CrowdAgentId id) const {
  const Slot* s = Find(id);
  return s && s->hasDestination ? s->destination : Vec3(0);
}

bool Crowd::PathPending(CrowdAgentId id) const {
  const Slot* s = Find(id);
  if (!s || !s->hasDestination) return false;
  unsigned char st = crowd_->getAgent(s->crowdIndex)->targetState;
  return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavPathStatus Crowd::PathStatus(CrowdAgentId id) const {
  const Slot* s = Find(id);
  if (!s || !s->hasDestination) return NavPathStatus::Invalid;
  const dtCrowdAgent* ag = crowd_->getAgent(s->crowdIndex);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavPathStatus::Invalid;
  return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float Crowd::PathRemaining(const Slot& s) const {
  const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
  Vec3 pos = ToVec(ag->npos);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(pos, s.destination);
  Vec3 end = ToVec(ag->corridor.getTarget());
  float verts[kMaxStraight * 3];
  int n = 0;
  if (dtStatusFailed(mesh_->Query()->findStraightPath(
          ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
          verts, nullptr, nullptr, &n, kMaxStraight)) ||
      n == 0)
    return glm::distance(pos, end);
  float len = glm::distance(pos, ToVec(verts));
  for (int i = 1; i < n; ++i)
    len += glm::distance(ToVec(verts + (i - 1) * 3), ToVec(verts + i * 3));
  // A path longer than the buffer: the rest is at least the straight line.
  if (n == kMaxStraight) len += glm::distance(ToVec(verts + (n - 1) * 3), end);
  return len;
}

float Crowd::RemainingDistance(CrowdAgentId id) const {
  const Slot* s = Find(id);
  if (!s || !s->hasDestination) return 0.0f;
  return PathRemaining(*s);
}

void Crowd::Update(float dt) {
  if (!crowd_ || !std::isfinite(dt) || dt <= 0) return;
#ifndef NDEBUG
  int used = 0;
  for (const Slot& s : slots_) used += s.used;
  assert(used == agentCount_ && "the agent count lost track of the slots");
#endif
  // Followers take turns at avoidance, spread by slot so each frame carries
  // an even share.
  ++updates_;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.used || !s.following || s.params.followAvoidanceInterval <= 1) continue;
    const bool turn = (updates_ + i) % static_cast<uint64_t>(s.params.followAvoidanceInterval) == 0;
    if (turn != s.avoidThisFrame) {
      s.avoidThisFrame = turn;
      ApplyParams(s);
    }
  }
  crowd_->update(dt, nullptr);
  for (Slot& s : slots_) {
    if (!s.used || !s.hasDestination || s.params.stoppingDistance <= 0) {
      if (s.used && s.braking && !s.hasDestination) s.braking = false, ApplyParams(s);
      continue;
    }
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    bool braking = false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      // The straight line is never longer than the path: a cheap first test.
      float straight = glm::distance(ToVec(ag->npos), ToVec(ag->corridor.getTarget()));
      if (straight <= s.params.stoppingDistance)
        braking = PathRemaining(s) <= s.params.stoppingDistance;
    }
    if (braking != s.braking) {
      s.braking = braking;
      ApplyParams(s);
    }
  }
}

}  // namespace engine
