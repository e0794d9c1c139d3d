#pragma once
// NavMeshAgent, the component that walks its object over the navigation mesh,
// and NavigationSystem, the per-scene owner of the baked mesh and the crowd.
//
// Frame step 6 (a frame hook registered in nav_mesh_agent.cpp) runs
// StepSceneNavigation on the active scene:
//   1. an agent whose transform was moved from outside since the agent last
//      wrote it (a tween, a character mover, a teleport) follows that move;
//   2. the crowd steps by the scaled frame time (nothing moves at time scale 0);
//   3. each agent writes its position, and turns toward where it walks at its
//      angular speed, into its transform.
//
// Switching an agent off removes it from the crowd; switching it on places it
// again at its transform, with no path. An agent enabled before the level's
// mesh is loaded is placed when NavigationSystem::Load finishes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/nav/crowd.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // Designer fields (scene files name them as written here).
  float speed = 3.5f;             ///< [m/s] [>=0]
  float angularSpeed = 120.0f;    ///< [deg/s] [>=0] 0 leaves the rotation to others
  float acceleration = 8.0f;      ///< [m/s²] [>=0]
  float stoppingDistance = 0.0f;  ///< [m] [>=0]
  float radius = 0.5f;            ///< [m] [>0]
  float height = 2.0f;            ///< [m] [>0]
  int areaMask = -1;              ///< bit i lets it walk area i; -1 is every area
  int avoidanceQuality = 1;       ///< [0, 4] 0 = walks through other agents, 4 = best
  float separationWeight = 0.5f;  ///< [>=0]
  // Cheaper avoidance while following a destination that keeps moving a short
  // way (a formation slot): see CrowdAgentParams.
  int followAvoidanceQuality = 1;   ///< [0, 4] at most this quality while following
  float followQueryRange = 4.0f;    ///< [radii] [>0] neighbours seen while following
  int followAvoidanceInterval = 2;  ///< [frames] [1, 8] avoidance every n-th frame while following
  float baseOffset = 0.0f;        ///< [m] transform height above the mesh
  bool updatePosition = true;     ///< the transform follows the agent
  bool updateRotation = true;     ///< the agent turns the transform

  ~NavMeshAgent() override;

  // [SECTION] properties
  float Speed() const { return speed; }
  void SetSpeed(float v);
  float AngularSpeed() const { return angularSpeed; }
  void SetAngularSpeed(float v) { angularSpeed = v; }
  float Acceleration() const { return acceleration; }
  void SetAcceleration(float v);
  float StoppingDistance() const { return stoppingDistance; }
  void SetStoppingDistance(float v);
  float Radius() const { return radius; }
  void SetRadius(float v);
  float Height() const { return height; }
  void SetHeight(float v);
  int AreaMask() const { return areaMask; }
  void SetAreaMask(int v);

  // [SECTION] movement
  // Plans a path to the mesh point nearest `target`. False (the agent keeps
  // any old destination) when it is not on the mesh or no mesh is near the target.
  bool SetDestination(const Vec3& target);
  // The snapped destination while there is one, else the last one asked for.
  Vec3 Destination() const;
  bool IsStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  void ResetPath();
  // Jumps to the mesh point nearest `position` and moves the transform there.
  bool Warp(const Vec3& position);

  // [SECTION] state
  bool IsOnNavMesh() const { return !id_.IsNull(); }
  Vec3 Velocity() const;
  Vec3 DesiredVelocity() const;
  float RemainingDistance() const;
  bool HasPath() const;
  bool PathPending() const;
  NavPathStatus PathStatus() const;
  // The crowd's position (the transform may be offset by baseOffset).
  Vec3 NextPosition() const;

  const char* TypeName() const override { return "NavMeshAgent"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;
  CrowdAgentParams BuildParams() const;
  void PushParams();
  void Place();    // into the crowd at the transform, no path
  void Unplace();  // out of the crowd
  void FollowOutsideMove();
  void WriteTransform(float dt);
  Crowd* CrowdOrNull() const;

  NavigationSystem* system_ = nullptr;
  size_t systemIndex_ = 0;
  CrowdAgentId id_;
  bool isStopped_ = false;
  Vec3 requestedDestination_{0};
  Vec3 lastWritten_{0};
  bool warnedOffMesh_ = false;
};

class NavigationSystem : public SceneSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  // Loads the scene's mesh (from the cache when it is there), starts the
  // crowd and places every enabled agent. `name` names the level in log lines.
  NavLoadReport Load(const NavGeometry& geometry, const NavSettings& settings,
                     const std::string& cacheDir, std::string_view name);
  void Unload();
  bool IsReady() const { return crowd_.IsReady(); }

  const NavMesh& mesh() const { return mesh_; }
  Crowd& crowd() { return crowd_; }
  const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  // Frame step 6 for this scene.
  void Step(float dt);

  // The active scene's system, or null (no runtime, no scene, no mesh yet).
  static NavigationSystem* Active();
  // The game's nearest-point and path queries on the active scene's mesh;
  // false when nothing is found or no mesh is loaded.
  static bool SamplePosition(const Vec3& point, NavMeshHit* hit, float maxDistance,
                             uint32_t areaMask);
  static bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavPath* path);

 private:
  friend class NavMeshAgent;
  void Add(NavMeshAgent* agent);
  void Remove(NavMeshAgent* agent);

  NavMesh mesh_;
  Crowd crowd_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents; order carries no meaning
};

// Frame step 6: steps `scene`'s navigation by `dt`, if it has any.
void StepSceneNavigation(Scene& scene, float dt);

}  // namespace engine
