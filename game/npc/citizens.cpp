/*
 * Makes citizens at walk points and keeps them strolling from point to point until a fight scares
 * them. The spawner pairs templates with points by index, then hands each walker the points'
 * parent. From there a coroutine does the walking while Update looks for fights, ends runs and
 * drives the animator. The two meet in fleeing_, runs_, isOnPos and pointNumber: a run takes over
 * the destination, and the coroutine idles until it ends.
 */
#include "game/npc/citizens.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "game/combat/combat_system.h"
#include "game/npc/scene_fault.h"

TURF_REGISTER_COMPONENT(CitizenSpawner, "CitizenSpawner", engine::Behaviour) {
  t.Field("citizens", &CitizenSpawner::citizens).Field("points", &CitizenSpawner::points);
}

TURF_REGISTER_COMPONENT(CitizensWalking, "CitizensWalking", engine::Behaviour) {
  using W = CitizensWalking;
  // The lower bound of 1 on scanInterval matters: Update takes a remainder by it, and zero would
  // divide by zero.
  t.Field("pauseTime", &W::pauseTime, {0, 600})
      .Field("reachDistance", &W::reachDistance, {0.05, 50})
      .Field("walkingSpeed", &W::walkingSpeed, {0, 100})
      .Field("startDelay", &W::startDelay, {0, 600})
      .Field("scareRadius", &W::scareRadius, {0, 100})
      .Field("fightLayers", &W::fightLayers)
      .Field("fleeSpeed", &W::fleeSpeed, {0, 100})
      .Field("fleeTime", &W::fleeTime, {0, 600})
      .Field("scanInterval", &W::scanInterval, {1, 600})
      .Field("pointsParent", &W::pointsParent);
}

// [SECTION] CitizenSpawner

void CitizenSpawner::Start() {
  // Without a parent the point count is 0, which cuts the citizens to 0 as well, so the loop below
  // never reads through the null parent.
  engine::Transform* parent = points.get();
  const size_t pointCount = parent ? parent->children().size() : 0;
  size_t count = citizens.size();
  // One citizen per walk point at most: a template past the last point has no
  // place to stand, and reading past the list is no place at all.
  if (count > pointCount) {
    engine::LogError(SceneFault(
        *this, "citizens",
        fmt::format("{} templates but {} walk points under \"points\"; only the first {} "
                    "citizens are made",
                    count, pointCount, pointCount)));
    count = pointCount;
  }
  newCitizens.clear();
  std::vector<engine::GameObject*> made;
  for (size_t i = 0; i < count; ++i) {
    // An empty template leaves its point unused and shifts nobody: with A, empty, C, citizen C
    // still stands at the third point.
    if (!citizens[i]) continue;
    const engine::Vec3 at = parent->children()[i]->position();
    engine::GameObject* citizen =
        engine::Instantiate(citizens[i], at, engine::Quat(1, 0, 0, 0), transform());
    if (!citizen) continue;
    made.push_back(citizen);
  }
  for (engine::GameObject* citizen : made) {
    auto* walker = citizen->GetComponent<CitizensWalking>();
    if (!walker) {
      engine::LogError(SceneFault(*this, "citizens",
                                  fmt::format("template of \"{}\" has no CitizensWalking; it "
                                              "stands where it was made",
                                              citizen->name())));
      continue;
    }
    walker->SetPointsParent(parent);
    newCitizens.emplace_back(walker);
  }
}

// [SECTION] CitizensWalking

void CitizensWalking::Start() { StartCoroutine(Walk()); }

void CitizensWalking::CollectPoints() {
  points.clear();
  if (engine::Transform* parent = pointsParent.get())
    for (engine::Transform* child : parent->children()) points.emplace_back(child);
}

engine::Routine CitizensWalking::Walk() {
  _navMeshAgent.Reset(GetComponent<engine::NavMeshAgent>());
  engine::Animator* a = GetComponent<engine::Animator>();
  _animator.Reset(a ? a : GetComponentInChildren<engine::Animator>(true));
  // The agent's own speed is kept before any run changes it; StopFleeing puts it back.
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) walkSpeed_ = agent->Speed();
  // The spawner hands over the points' parent only after creating the citizen, so the points are
  // read a frame later.
  co_await engine::NextFrame{};
  CollectPoints();
  if (points.empty()) {
    engine::LogError(SceneFault(*this, "pointsParent",
                                "has no walk points under it; the citizen stands still"));
    co_return;
  }
  pointNumber = engine::Random::Range(0, static_cast<int>(points.size()));
  co_await engine::WaitSeconds{engine::Random::Range(0.0f, startDelay)};
  // Spreads the scans of many citizens over different frames: with an interval of 10 and a phase
  // of 3, Update scans on frames 7, 17 and 27.
  scanPhase_ = engine::Random::Range(0, scanInterval);
  for (;;) {
    engine::NavMeshAgent* agent = _navMeshAgent.get();
    if (!agent || !agent->enabled()) co_return;
    const size_t index = static_cast<size_t>(pointNumber) % points.size();
    engine::Transform* point = points[index].get();
    // A vanished point is passed over, one per frame, so a list of dead points cannot spin here
    // forever. During a run the loop must not touch the destination Flee has set.
    if (!point || fleeing_) {
      if (!point) pointNumber = static_cast<int32_t>((index + 1) % points.size());
      co_await engine::NextFrame{};
      continue;
    }
    agent->SetDestination(point->position());
    // isOnPos keeps one arrival from counting twice in a row. With a single point, the pass after
    // a pause only clears the flag, and the next one pauses again.
    if (engine::math::Distance(transform()->position(), point->position()) < reachDistance &&
        !isOnPos) {
      isOnPos = true;
      // fleeing_ alone would not do: a 4 s run inside a 10 s pause is over when the pause ends,
      // but the count still differs.
      const int runs = runs_;
      co_await engine::WaitSeconds{pauseTime};
      // A run from a fight during the pause chose his next point already.
      if (runs_ == runs) pointNumber = static_cast<int32_t>((index + 1) % points.size());
    } else {
      isOnPos = false;
    }
    co_await engine::NextFrame{};
  }
}

bool CitizensWalking::FightNear(engine::Vec3& where) {
  if (scareRadius <= 0) return false;
  const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(), scareRadius,
                                                        seen_, fightLayers);
  // The first fighter found wins, not the nearest, and only a CombatSystem on the collider's own
  // object counts. `where` is written only when true is returned.
  for (int i = 0; i < n; ++i) {
    const engine::GameObject* g = seen_[static_cast<size_t>(i)]->gameObject();
    const auto* combat = g->GetComponent<CombatSystem>();
    if (combat && combat->IsEnemyInSightRange()) {
      where = g->transform()->position();
      return true;
    }
  }
  return false;
}

void CitizensWalking::Flee(const engine::Vec3& from) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (!agent || points.empty()) return;
  // The walk point farthest from the fight; the loop goes on from there.
  size_t best = 0;
  // Below every real distance, so it stays negative only if all points are gone. For points 4, 20
  // and 11 m from the fight, index 1 is chosen.
  float bestDistance = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    const engine::Transform* p = points[i].get();
    if (!p) continue;
    const float d = engine::math::Distance(p->position(), from);
    if (d > bestDistance) best = i, bestDistance = d;
  }
  if (bestDistance < 0) return;
  fleeing_ = true;
  ++runs_;
  // A run ends by the clock, not on arrival; if it stops short, the coroutine walks him on to the
  // same point.
  fleeEnd_ = engine::Time::timeAsDouble() + fleeTime;
  pointNumber = static_cast<int32_t>(best);
  isOnPos = false;
  agent->SetSpeed(fleeSpeed);
  agent->SetDestination(points[best]->position());
}

void CitizensWalking::StopFleeing() {
  fleeing_ = false;
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->SetSpeed(walkSpeed_);
}

void CitizensWalking::Update() {
  static const int isWalking = engine::Animator::StringToHash("IsWalking");
  static const int isRunning = engine::Animator::StringToHash("IsRunning");
  const engine::NavMeshAgent* agent = _navMeshAgent.get();
  // Ending the run comes before the scan, so a fight still near can start a new run in the same
  // frame. While he runs, no scan is made.
  if (fleeing_ && engine::Time::timeAsDouble() >= fleeEnd_) StopFleeing();
  if (!fleeing_ && agent && !points.empty() &&
      (engine::Time::frameCount() + scanPhase_) % scanInterval == 0) {
    engine::Vec3 fight;
    if (FightNear(fight)) Flee(fight);
  }
  if (engine::Animator* a = _animator.get()) {
    const float pace = agent ? glm::length(agent->Velocity()) : 0.0f;
    // walkingSpeed is the pace above which he counts as moving, not a speed given to the agent. A
    // running citizen has both flags set.
    a->SetBool(isWalking, pace > walkingSpeed);
    a->SetBool(isRunning, fleeing_ && pace > walkingSpeed);
  }
}
