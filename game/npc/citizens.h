#pragma once
// The district's citizens: CitizenSpawner puts one citizen of each template
// at a walk point and hands them the points; CitizensWalking walks a loop of
// those points from a random start, pausing at each, and runs for the walk
// point farthest from a fight that breaks out near him.
//
// Known limit: a walk point off the navigation mesh is reached only as near as
// the mesh goes, so a citizen sent there waits at its edge (a content fault;
// the level's tests check every walk point lies on the mesh).
#include <array>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace engine

class CitizensWalking;

class CitizenSpawner : public engine::Behaviour {
 public:
  std::vector<engine::TemplateRef> citizens;       ///< [0..1000] one citizen per template
  engine::Ref<engine::Transform> points;           ///< its children are the walk points
  std::vector<engine::Ref<CitizensWalking>> newCitizens;  ///< the created citizens

  const char* TypeName() const override { return "CitizenSpawner"; }

 protected:
  void Start() override;
};

class CitizensWalking : public engine::Behaviour {
 public:
  // [SECTION] designer figures (the walk's defaults are the game's own)
  float pauseTime = 5;        ///< [s] [0..600] the stop at each walk point
  float reachDistance = 1;    ///< [m] [0.05..50] closer than this to a point: there
  float walkingSpeed = 0.5f;  ///< [m/s] [0..100] above this he shows walking
  float startDelay = 1;       ///< [s] [0..600] the random wait before the first step, at most
  // A fight near him: a fighter within scareRadius with an enemy in sight.
  // A radius of 0 leaves him walking through any fight.
  float scareRadius = 0;            ///< [m] [0..100] 0: he never runs
  engine::LayerMask fightLayers;    ///< the fighters' layers
  float fleeSpeed = 6;              ///< [m/s] [0..100] his agent's speed while he runs
  float fleeTime = 3;               ///< [s] [0..600] how long he runs before he walks again
  int scanInterval = 10;            ///< [frames] [1..600] between looks for a fight

  // [SECTION] state
  engine::Ref<engine::Transform> pointsParent;   ///< set by the spawner
  std::vector<engine::Ref<engine::Transform>> points;  ///< the walk points, collected
  int32_t pointNumber = 0;                        ///< the point he walks to
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  bool isOnPos = false;                           ///< he stands at pointNumber
  engine::Ref<engine::Animator> _animator;

  engine::Transform* PointsParent() const { return pointsParent.get(); }
  void SetPointsParent(engine::Transform* t) { pointsParent.Reset(t); }
  // Whether he is running from a fight now.
  bool IsFleeing() const { return fleeing_; }

  const char* TypeName() const override { return "CitizensWalking"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Walk();
  void CollectPoints();
  bool FightNear(engine::Vec3& where);
  void Flee(const engine::Vec3& from);
  void StopFleeing();

  bool fleeing_ = false;
  int runs_ = 0;           // runs begun, so a pause knows one came in between
  double fleeEnd_ = 0;     // [s] game time when the run ends
  float walkSpeed_ = 0;    // [m/s] the agent's own speed, restored after a run
  int scanPhase_ = 0;      // spreads the citizens' looks over the frames
  std::array<engine::Collider*, 32> seen_{};  // the scare sphere's colliders, reused
};
