#pragma once
// The cash truck: an armoured truck that drives a loop of waypoints on the
// district's roads. Whoever destroys it leaves a wreck whose reward point
// offers the player money for a rewarded ad; the wreck and its offer are gone
// `timeToDisableCarAfterDestroy` after the truck's death.
//
//   CarIncasatorRewardController  places the truck and, once it is killed, its reward;
//   IncasatorCarMoveController    drives it from waypoint to waypoint;
//   CarIncasatorHealth            lets it be shot and blown apart.
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/combat/health.h"

namespace engine {
class NavMeshAgent;
class Rigidbody;
class Text;
}  // namespace engine

class CarIncasatorRewardController : public engine::Behaviour {
 public:
  // Designer fields.
  engine::Ref<engine::GameObject> rewardObject;  ///< the truck's reward point (index 6)
  float timeToDisableCarAfterDestroy = 90;       ///< [s] [>=0] the wreck's time
  engine::TemplateRef car;                       ///< the truck
  engine::Ref<engine::Transform> pointForCar;    ///< where it is created
  engine::Ref<engine::Transform> carPoints;      ///< the waypoints' parent

  // State.
  engine::Ref<engine::Transform> rewardButtonPoint;  ///< the truck's second child
  engine::Ref<Health> carHealth;
  bool isActivated = false;  ///< the reward point was placed at the wreck
  float time = 0;            ///< [s] since the truck died

  const char* TypeName() const override { return "CarIncasatorRewardController"; }

 protected:
  void Start() override;
  void Update() override;
};

class IncasatorCarMoveController : public engine::Behaviour {
 public:
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<engine::Transform> carPointsParent;
  std::vector<engine::Ref<engine::Transform>> carPoints;
  int pointNumber = 0;
  bool isOnPos = false;
  float reach = 1;  ///< [m] [>0] a waypoint is reached this close (in 3D)

  engine::Transform* CarPointsParent() const { return carPointsParent.get(); }
  void SetCarPointsParent(engine::Transform* t) { carPointsParent.Reset(t); }

  const char* TypeName() const override { return "IncasatorCarMoveController"; }

 protected:
  void Start() override;

 private:
  engine::Routine Drive();
};

class CarIncasatorHealth : public Health {
 public:
  engine::TemplateRef explosion;
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;  ///< the body parts
  engine::Ref<engine::Text> healthText;
  engine::Ref<engine::GameObject> healthTextParent;
  float time = 0;           ///< [s] the label has been shown
  float labelSeconds = 3;   ///< [s] [>=0] it stays after a hit
  float partImpulse = 5;    ///< [N s] the push of each part when it blows apart
  float explosionRise = 1;  ///< [m] the blast above the truck

  void TakeDamage(int damage) override;

  const char* TypeName() const override { return "CarIncasatorHealth"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowLabel(const std::string& text);
};
