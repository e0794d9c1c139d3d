#pragma once
// The garage's car: the spawner makes it once the garage is bought and makes
// it join the side's army whenever the army is out; a lost car locks the
// garage again. The car drives to its slot beside the leader, follows him at
// the offset it arrived at and shoots what comes in sight with its turret.
#include <array>
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "game/base/base_tuning.h"
#include "game/player/movement_cotroller.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class CarMovement;
class CombatSystem;
class Health;
class UnitsPurchaseController;

// The marker of a leader's car slot.
class CarPointHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "CarPointHandler"; }
};

class CarSpawner : public engine::Behaviour {
 public:
  engine::TemplateRef car;                  ///< the car
  engine::Ref<engine::Transform> placeToSpawn;
  engine::Ref<UnitsPurchaseController> _unitsPurchaseController;  ///< the side's barracks
  engine::Ref<engine::GameObject> leader;   ///< the side's leader
  engine::Ref<engine::GameObject> carZone;  ///< the garage's purchase zone
  int id = 0;                               ///< side (set by the side set-up or SetID)
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults

  // Found or made.
  engine::Ref<engine::GameObject> newCar;
  engine::Ref<CarMovement> carMovement;
  engine::Ref<engine::Transform> carPoint;  ///< the CarPointHandler under the leader
  std::array<int, 4> layers{-1, -1, -1, -1};
  bool isSpawnedCar = false;

  void SetID(int v) { id = v; }
  int ID() const { return id; }
  const char* TypeName() const override { return "CarSpawner"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine Run();
  void MakeCar();
  void LookUpParts();
  engine::RoutineHandle routine_;
  bool lookedUp_ = false;
};

class CarMovement : public MovementCotroller {
 public:
  enum class AIState { StartState = 0, BaseState = 1, CommandState = 2 };

  engine::Ref<Health> _playerHealth;
  engine::Ref<engine::Animator> animator;
  engine::Ref<CombatSystem> _combatSystem;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Transform> leaderUnit;
  engine::Ref<engine::Transform> vehicleTower;  ///< the turret
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults
  engine::Vec3 offset{0};
  bool isSet = false;
  engine::Vec3 movement{0};
  AIState currentState = AIState::StartState;
  bool isTookArmy = false;
  engine::Vec3 startPosition{0};

  engine::Animator* Animator() const;
  engine::Transform* LeaderUnit() const { return leaderUnit.get(); }
  void SetLeaderUnit(engine::Transform* t) { leaderUnit.Reset(t); }
  bool IsTookArmy() const { return isTookArmy; }
  void SetIsTookArmy(bool v) { isTookArmy = v; }
  AIState CurrentState() const { return currentState; }
  void SetCurrentState(AIState s) { currentState = s; }

  void Move(const engine::Vec3& to) override;
  const char* TypeName() const override { return "CarMovement"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void FindParts();
  void Shoot();
};

// Swings the car's doors open when it is destroyed.
class CarDoorOpener : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> doorLeft;
  engine::Ref<engine::Transform> doorRight;
  engine::Ref<Health> _health;  ///< the car's, found on the first frame
  bool isOpened = false;
  const char* TypeName() const override { return "CarDoorOpener"; }

 protected:
  void Start() override;
  void Update() override;
};
