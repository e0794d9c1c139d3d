#pragma once
// What the two AI leaders share (the rival leader and the allied bot leader):
// the nearest pick among a list of buildings, the walk blend, the fight, the
// turn toward an enemy and the rest at the end of a level.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace engine
class CombatSystem;

namespace leader_steps {

// The nearest element that `fits`, by squared straight-line distance; the
// earlier of equals wins.
template <typename T, typename Fits>
T* Nearest(const std::vector<engine::Ref<T>>& list, const engine::Vec3& from, Fits fits) {
  T* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : list) {
    T* item = ref.get();
    if (!item || !fits(*item)) continue;
    const engine::Vec3 d = item->transform()->position() - from;
    const float distance = glm::dot(d, d);
    if (!best || distance < bestDistance) best = item, bestDistance = distance;
  }
  return best;
}

template <typename T>
int IndexOf(const std::vector<engine::Ref<T>>& list, const T* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item) return static_cast<int>(i);
  return -1;
}

// Animator parameter ids the leaders drive.
int IsCombatId();
int IsRunningId();

// "VelocityZ"/"VelocityX" toward the way to the agent's goal while it walks
// faster than `walking`, toward rest otherwise.
void AnimateAxes(engine::Animator* animator, const engine::NavMeshAgent* agent,
                 const engine::Transform& self, float walking, float damp);
// Stops the agent turning and blends the leader's rotation toward `target`
// by rate x frame time.
void TurnToward(engine::Transform& self, engine::NavMeshAgent* agent, const engine::Vec3& target,
                float rate);
// A leader's figures for his fight.
struct FightFigures {
  float runningSpeed;   // [m/s] out of a fight he shows running above this speed
  float idleTurnSpeed;  // [deg/s] his agent's turn speed while no enemy is in sight
  float turnRate;       // how fast he turns to the enemy he fights
};
// One frame of a leader's fight. No enemy in sight: not fighting, running as
// fast as his agent goes, his agent turning him again. Otherwise, when `scan`
// is set, the closest enemy in his sight sphere becomes his target; one he
// cannot reach he walks to (as long as he leads a squad, `groupSize` > 1) while
// turning to it; one he can reach he turns to and fires at.
void Fight(CombatSystem& combat, engine::NavMeshAgent* agent, engine::Animator* animator,
           engine::Transform& self, std::array<engine::Collider*, 64>& seen, int groupSize,
           bool scan, const FightFigures& figures);

// The level is won: off the bike, not running, not fighting, the blend at rest.
void RestOnLevelEnd(engine::Animator* animator, float damp);

}  // namespace leader_steps
