#pragma once
// The crowd: every navigation agent of a scene, steered together by
// DetourCrowd so that agents follow their paths and avoid one another.
//
// Agents are named by CrowdAgentId, our own handle. DetourCrowd reuses the
// slot of a removed agent, and a teleport is a remove and an add, so its
// indices go stale; an id stays valid until Remove and never names another
// agent afterwards.
//
// The crowd owns each agent's position: the transform follows it. An outside
// move (a tween, a character mover) is handed back with Move, which slides the
// agent along the mesh, or Warp for a jump.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace engine {

struct CrowdAgentId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means none, so that a zeroed id is null
  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return !IsNull(); }
  friend bool operator==(const CrowdAgentId&, const CrowdAgentId&) = default;
};

struct CrowdAgentParams {
  float radius = 0.5f;            ///< [m] [>0, <= crowd.maxAgentRadius]
  float height = 2.0f;            ///< [m] [>0]
  float speed = 3.5f;             ///< [m/s] [>=0] top speed along the path
  float acceleration = 8.0f;      ///< [m/s²] [>=0]
  float angularSpeed = 120.0f;    ///< [deg/s] [>=0] kept for whoever turns the transform
  float stoppingDistance = 0.0f;  ///< [m] [>=0] brakes once this close to the destination
  uint32_t areaMask = kNavAllAreas;
  float separationWeight = 0.5f;  ///< [>=0] push from neighbours within 8 radii, 0 = none
  int avoidanceQuality = 1;       ///< [0, 4] 0 = no avoidance, 1 = cheapest, 4 = best
  // While the agent follows (its destination is re-aimed a short way each
  // time: a formation slot, a chased target) its neighbours keep station with
  // it, so cheaper avoidance does.
  int followAvoidanceQuality = 1;    ///< [0, 4] at most this quality while following
  float followQueryRange = 4.0f;     ///< [radii] [>0] neighbours and walls seen while following (8 else)
  int followAvoidanceInterval = 2;   ///< [frames] [1, 8] avoidance sampled every n-th frame while following
};

class Crowd {
 public:
  Crowd();
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // The mesh must outlive the crowd (or its Shutdown). Limits come from
  // mesh.Settings().crowd. False, with one "NAV: ..." error, on failure.
  bool Init(const NavMesh& mesh);
  void Shutdown();
  bool IsReady() const { return crowd_ != nullptr; }

  // Places an agent on the mesh point nearest `position` (within the placement
  // distance). Null when there is no mesh nearby or the crowd is full.
  CrowdAgentId Add(const Vec3& position, const CrowdAgentParams& params);
  bool Remove(CrowdAgentId id);
  bool IsValid(CrowdAgentId id) const;

  const CrowdAgentParams* Params(CrowdAgentId id) const;
  bool SetParams(CrowdAgentId id, const CrowdAgentParams& params);

  // Snaps `target` to the mesh (within the target search distance) and plans a
  // path there; the path is ready after the next Update. False when no mesh
  // point is near the target, the agent keeps its previous destination then.
  bool SetDestination(CrowdAgentId id, const Vec3& target);
  bool ResetPath(CrowdAgentId id);  // no destination; the agent brakes to a stand
  // A stopped agent keeps its path and brakes; resuming follows it on.
  bool SetStopped(CrowdAgentId id, bool stopped);
  bool IsStopped(CrowdAgentId id) const;

  // Teleports to the mesh point nearest `position`, keeping the destination.
  bool Warp(CrowdAgentId id, const Vec3& position);
  // Follows a move made from outside: short moves slide along the mesh surface
  // (walls stop them), moves longer than `warpDistance` warp.
  bool Move(CrowdAgentId id, const Vec3& position, float warpDistance = 2.0f);

  Vec3 Position(CrowdAgentId id) const;
  Vec3 Velocity(CrowdAgentId id) const;
  Vec3 DesiredVelocity(CrowdAgentId id) const;
  bool HasDestination(CrowdAgentId id) const;
  Vec3 Destination(CrowdAgentId id) const;  // snapped onto the mesh
  bool PathPending(CrowdAgentId id) const;
  NavPathStatus PathStatus(CrowdAgentId id) const;
  // Along the path to the destination; 0 without one. While the path is still
  // being planned it is the straight-line distance, never a false 0.
  float RemainingDistance(CrowdAgentId id) const;

  // Whether the agent is following (see CrowdAgentParams); false for a bad id.
  bool IsFollowing(CrowdAgentId id) const;
  // Nearest-polygon searches made for destinations so far (the cost that an
  // unmoved destination skips).
  uint64_t destinationSearches() const { return destinationSearches_; }

  int AgentCount() const { return agentCount_; }
  int Capacity() const { return capacity_; }

  // Steps every agent by `dt` game seconds; a step of 0 or less (a paused game)
  // leaves everything where it is.
  void Update(float dt);

 private:
  struct Slot {
    uint32_t generation = 1;
    bool used = false;
    int crowdIndex = -1;
    CrowdAgentParams params;
    bool hasDestination = false;
    Vec3 destination{0};
    uint64_t destinationRef = 0;
    bool stopped = false;
    bool braking = false;  // inside the stopping distance
    Vec3 plannedTarget{0};  // the target as asked for when the destination was last searched
    bool hasPlannedTarget = false;
    bool following = false;
    bool avoidThisFrame = true;  // a follower's turn to sample avoidance
  };

  Slot* Find(CrowdAgentId id);
  const Slot* Find(CrowdAgentId id) const;
  int FilterFor(uint32_t areaMask);
  void ApplyParams(Slot& s);
  int PlaceAgent(Slot& s, const Vec3& position);  // crowd index or -1
  void RequestDestination(Slot& s);
  void SetFollowing(Slot& s, bool following);
  float PathRemaining(const Slot& s) const;

  const NavMesh* mesh_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::array<uint32_t, 16> filterMasks_{};
  int filterCount_ = 0;
  int agentCount_ = 0;
  int capacity_ = 0;
  bool warnedFilters_ = false;
  uint64_t destinationSearches_ = 0;
  uint64_t updates_ = 0;
};

}  // namespace engine
