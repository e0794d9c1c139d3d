/*
 * Runs a truck that drives a loop of points until it is shot apart, then offers a reward at the
 * wreck. The reward controller spawns the truck, gives its driver the route and polls its health
 * each frame. A killing hit stops the agent, throws the parts outwards and sets isKilled, which is
 * what the controller waits for. The controller then shows the reward, and destroys itself and
 * what is left under it when the reward is taken or its time is up.
 */
#include "game/events/cash_truck.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/combat/death_helpers.h"

TURF_REGISTER_COMPONENT(CarIncasatorRewardController, "CarIncasatorRewardController",
                        engine::Behaviour) {
  using C = CarIncasatorRewardController;
  t.Field("rewardObject", &C::rewardObject)
      .Field("timeToDisableCarAfterDestroy", &C::timeToDisableCarAfterDestroy, {0, 36000})
      .Field("car", &C::car)
      .Field("pointForCar", &C::pointForCar)
      .Field("carPoints", &C::carPoints);
}

TURF_REGISTER_COMPONENT(IncasatorCarMoveController, "IncasatorCarMoveController",
                        engine::Behaviour) {
  t.Field("carPointsParent", &IncasatorCarMoveController::carPointsParent)
      .Field("reach", &IncasatorCarMoveController::reach, {0.01, 100});
}

TURF_REGISTER_COMPONENT(CarIncasatorHealth, "CarIncasatorHealth", Health) {
  using H = CarIncasatorHealth;
  t.Field("explosion", &H::explosion)
      .Field("_rigidbodies", &H::_rigidbodies)
      .Field("healthText", &H::healthText)
      .Field("healthTextParent", &H::healthTextParent)
      .Field("labelSeconds", &H::labelSeconds, {0, 600})
      .Field("partImpulse", &H::partImpulse, {0, 1000})
      .Field("explosionRise", &H::explosionRise, {-100, 100});
}

// [SECTION] the truck and its reward
void CarIncasatorRewardController::Start() {
  const engine::Vec3 at = pointForCar ? pointForCar->position() : transform()->position();
  engine::GameObject* truck = engine::Instantiate(car, at, engine::Quat(1, 0, 0, 0));
  if (!truck) return;
  const auto& parts = truck->transform()->children();
  // The truck's second child marks where the reward will appear. With fewer children the reference
  // stays empty and the reward is shown where it already stands.
  if (parts.size() > 1) rewardButtonPoint.Reset(parts[1]);
  carHealth.Reset(truck->GetComponent<Health>());
  // The route has to be handed over before Drive first runs, because Drive lists the points only
  // once.
  if (auto* driver = truck->GetComponent<IncasatorCarMoveController>())
    driver->SetCarPointsParent(carPoints.get());
  // As a child of this object the truck goes with it when Update destroys the controller.
  truck->transform()->SetParent(transform());
}

void CarIncasatorRewardController::Update() {
  const Health* health = carHealth.get();
  if (!health || !health->IsKilled()) return;
  engine::GameObject* reward = rewardObject.get();
  const bool rewardShown = reward && reward->activeSelf();
  // isActivated tells a reward not yet shown from one already taken, since both are inactive. If
  // no reward is set, neither branch applies and only the timer below clears the wreck.
  if (reward && !rewardShown && !isActivated) {
    // The wreck's offer: out from under the controller, so it outlives the truck's parts.
    reward->transform()->SetParent(nullptr);
    if (engine::Transform* spot = rewardButtonPoint.get()) {
      reward->transform()->SetPosition(spot->position());
      reward->transform()->SetRotation(spot->rotation());
    }
    reward->SetActive(true);
    isActivated = true;
  } else if (!rewardShown && isActivated) {
    engine::Destroy(gameObject());  // the reward was taken
    return;
  }
  time += engine::Time::deltaTime();
  if (time > timeToDisableCarAfterDestroy) {
    // The reward no longer hangs under this object, so destroying the controller would leave it on
    // show.
    if (reward) reward->SetActive(false);
    engine::Destroy(gameObject());
  }
}

// [SECTION] driving
void IncasatorCarMoveController::Start() { StartCoroutine(Drive()); }

engine::Routine IncasatorCarMoveController::Drive() {
  carPoints.clear();
  if (engine::Transform* parent = carPointsParent.get())
    for (engine::Transform* child : parent->children()) carPoints.emplace_back(child);
  _navMeshAgent.Reset(GetComponent<engine::NavMeshAgent>());
  while (true) {
    engine::NavMeshAgent* agent = _navMeshAgent.get();
    // Checked again each frame, so a disabled agent ends the drive for good; nothing here starts
    // the routine again.
    if (!agent || !agent->enabled() || carPoints.empty()) co_return;
    if (pointNumber >= static_cast<int>(carPoints.size())) pointNumber = 0;
    if (engine::Transform* target = carPoints[static_cast<size_t>(pointNumber)].get()) {
      agent->SetDestination(target->position());
      // After an arrival the next frame aims at the following point. If that one is also within
      // reach, isOnPos makes this frame only clear the flag, so close points are passed at most
      // every other frame. With 3 points the order is 0, 1, 2, 0.
      if (engine::math::Distance(transform()->position(), target->position()) < reach && !isOnPos) {
        isOnPos = true;
        pointNumber = (pointNumber + 1) % static_cast<int>(carPoints.size());
      } else {
        isOnPos = false;
      }
    }
    co_await engine::NextFrame{};
  }
}

// [SECTION] health
void CarIncasatorHealth::Start() {
  TakeParts();
  if (engine::GameObject* label = healthTextParent.get()) label->SetActive(false);
}

void CarIncasatorHealth::ShowLabel(const std::string& text) {
  if (engine::Text* t = healthText.get()) t->text = text;
}

void CarIncasatorHealth::Update() {
  engine::GameObject* label = healthTextParent.get();
  if (!label || !label->activeSelf()) return;
  time += engine::Time::deltaTime();
  if (time > labelSeconds) {
    time = 0;
    label->SetActive(false);
  }
  if (healthPoints <= 0) ShowLabel("0");
}

// With 30 health, a hit of 20 shows "10" and returns. A second one brings it to -10 and runs the
// kill steps once; after that isKilled sends further hits into the early return, where the label
// reads "0".
void CarIncasatorHealth::TakeDamage(int damage) {
  healthPoints -= damage;
  time = 0;  // every hit shows the label for its full time
  if (engine::GameObject* label = healthTextParent.get()) label->SetActive(true);
  if (healthPoints > 0 || isKilled) {
    ShowLabel(std::to_string(healthPoints > 0 ? healthPoints : 0));
    return;
  }
  // The label was switched on a few lines up for every hit, so the killing one has to switch it
  // off again.
  if (engine::GameObject* label = healthTextParent.get()) label->SetActive(false);
  ShowLabel("0");
  if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(false);
  death::MoveToDefaultLayer(gameObject());
  death::Explode(explosion, gameObject(), explosionRise);
  const engine::Vec3 centre = transform()->position();
  const engine::Vec3 up = transform()->up();
  for (const auto& part : _rigidbodies) {
    engine::Rigidbody* body = part.get();
    if (!body) continue;
    const engine::Vec3 at = body->transform()->position();
    const float length = engine::math::Distance(at, centre);
    // A part lying at the truck's centre has no outward direction; zero avoids dividing by almost
    // nothing, and the part is thrown straight up.
    const engine::Vec3 d = length < 1e-5f ? engine::Vec3(0) : (at - centre) / length;
    // A kinematic body ignores forces, so this must come before the impulse.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    // Outward and up count equally: a part level with the centre flies off at 45 degrees, with
    // about 1.41 times partImpulse.
    body->AddForce(partImpulse * (d + up), engine::ForceMode::Impulse);
  }
  isKilled = true;
}
