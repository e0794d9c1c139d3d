/*
 * Runs a garage's car from its making to its loss. While enabled, CarSpawner::Run makes the car,
 * then tells it each frame whether the army is out, handing it a leader and a slot; once the car
 * is gone it shows the purchase zone again and disables its own component. CarMovement acts on
 * those orders in Update, going from its start point to the slot and on to following the leader,
 * and it shoots in all three states. CarDoorOpener polls a Health and swings the doors once it is
 * killed.
 */
#include "game/base/car_spawner.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/tween/transform_tweens.h"
#include "game/army/barracks.h"
#include "game/base/building_colorizing.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"

TURF_ENUM_NAMES(CarMovement::AIState, "StartState", "BaseState", "CommandState");

TURF_REGISTER_COMPONENT(CarPointHandler, "CarPointHandler", engine::Behaviour) {}

TURF_REGISTER_COMPONENT(CarSpawner, "CarSpawner", engine::Behaviour) {
  t.Field("car", &CarSpawner::car)
      .Field("placeToSpawn", &CarSpawner::placeToSpawn)
      .Field("_unitsPurchaseController", &CarSpawner::_unitsPurchaseController)
      .Field("leader", &CarSpawner::leader)
      .Field("carZone", &CarSpawner::carZone)
      .Field("id", &CarSpawner::id)
      .Field("tuning", &CarSpawner::tuning);
}

TURF_REGISTER_COMPONENT(CarMovement, "CarMovement", MovementCotroller) {
  t.Field("vehicleTower", &CarMovement::vehicleTower).Field("tuning", &CarMovement::tuning);
}

TURF_REGISTER_COMPONENT(CarDoorOpener, "CarDoorOpener", engine::Behaviour) {
  t.Field("doorLeft", &CarDoorOpener::doorLeft)
      .Field("doorRight", &CarDoorOpener::doorRight)
      .Field("_health", &CarDoorOpener::_health);
}

// [SECTION] spawner

void CarSpawner::LookUpParts() {
  // Both Start and Run call this, because OnEnable starts the routine and may do so before Start;
  // whichever comes first does the search.
  if (lookedUp_) return;
  lookedUp_ = true;
  const char* names[4] = {"Player", "EnemyLayer", "EnemyLayer 2", "EnemyLayer 3"};
  for (size_t i = 0; i < layers.size(); ++i) layers[i] = engine::LayerMask::NameToLayer(names[i]);
  if (engine::GameObject* l = leader.get())
    if (CarPointHandler* point = l->GetComponentInChildren<CarPointHandler>(true))
      carPoint.Reset(point->transform());
}

void CarSpawner::Start() { LookUpParts(); }

void CarSpawner::OnEnable() {
  if (routine_) StopCoroutine(routine_);
  routine_ = StartCoroutine(Run());
}

void CarSpawner::OnDisable() {
  if (routine_) StopCoroutine(routine_);
  routine_ = {};
}

void CarSpawner::MakeCar() {
  const engine::Vec3 at = placeToSpawn ? placeToSpawn->position() : transform()->position();
  engine::GameObject* made = engine::Instantiate(car, at, engine::Quat(1, 0, 0, 0), transform());
  if (!made) return;
  newCar.Reset(made);
  carMovement.Reset(made->GetComponent<CarMovement>());
  // The army's isPressed is left alone: a garage bought while the army is out
  // sends its car straight to the leader.
  const int side = id >= 0 && id < static_cast<int>(layers.size()) ? id : 0;
  if (layers[static_cast<size_t>(side)] >= 0) made->SetLayer(layers[static_cast<size_t>(side)]);
  isSpawnedCar = true;
  for (BuildingColorizing* paint : made->GetComponentsInChildren<BuildingColorizing>(true))
    paint->SetID(id);
}

engine::Routine CarSpawner::Run() {
  LookUpParts();
  for (;;) {
    // The handle is empty before the first car and again after a loss, and isSpawnedCar tells the
    // two apart: after the wait, false means a car is due, true means one was lost.
    if (!newCar) {
      co_await engine::WaitSeconds{BaseTuning::Of(tuning).carShortWait};
      if (isSpawnedCar) {
        // The car was lost: the garage is for sale again.
        isSpawnedCar = false;
        if (engine::GameObject* zone = carZone.get()) zone->SetActive(true);
        // Enabling the component again runs OnEnable and with it a fresh loop, which finds
        // isSpawnedCar false and makes another car.
        SetEnabled(false);
        co_return;
      }
      if (!car) co_return;
      MakeCar();
    }
    CarMovement* mover = carMovement.get();
    const UnitsPurchaseController* barracks = _unitsPurchaseController.get();
    engine::GameObject* boss = leader.get();
    // Orders are given anew each frame rather than on a change, so a car made while the army is
    // already out gets them at once.
    if (mover && barracks && boss && barracks->IsPressed()) {
      mover->SetLeaderUnit(boss->transform());
      mover->SetUnitsPoint(carPoint.get());
      engine::Transform* group = boss->transform()->parent();
      // The car joins the leader's group once; the test spares a reparenting on each frame.
      if (group && mover->transform()->parent() != group) mover->transform()->SetParent(group);
      mover->SetIsTookArmy(true);
    } else if (mover) {
      mover->SetIsTookArmy(false);
      // StartState is forced each frame while the army is in, which sends the car home from
      // whatever state it had reached.
      mover->SetCurrentState(CarMovement::AIState::StartState);
    }
    co_await engine::NextFrame{};
  }
}

// [SECTION] car

engine::Animator* CarMovement::Animator() const { return animator.get(); }

void CarMovement::FindParts() {
  _playerHealth.Reset(GetComponent<Health>());
  engine::Animator* a = GetComponent<engine::Animator>();
  animator.Reset(a ? a : GetComponentInChildren<engine::Animator>(true));
  _combatSystem.Reset(GetComponent<CombatSystem>());
  agent.Reset(GetComponent<engine::NavMeshAgent>());
}

void CarMovement::Start() {
  FindParts();
  startPosition = transform()->position();
}

void CarMovement::Move(const engine::Vec3& to) {
  movement = to;
  engine::NavMeshAgent* a = agent.get();
  if (a && a->isActiveAndEnabled()) a->SetDestination(to);
}

void CarMovement::Update() {
  const Health* health = _playerHealth.get();
  if (health && health->IsKilled()) return;
  CombatSystem* combat = _combatSystem.get();
  if (combat)
    combat->SetIsEnemyInSightRange(engine::Physics::CheckSphere(
        transform()->position(), combat->SightRange(), combat->WhatIsEnemy()));
  switch (currentState) {
    case AIState::StartState:
      if (isTookArmy)
        currentState = AIState::BaseState;
      else
        Move(startPosition);
      break;
    case AIState::BaseState:
      if (engine::Transform* slot = unitsPoint.get()) {
        Move(slot->position());
        const engine::Vec3 d = glm::abs(slot->position() - transform()->position());
        // Arrival is a box test on each axis: 0.4 m off in x and in z counts as there, though the
        // straight distance is about 0.57 m.
        if (d.x < 0.5f && d.y < 0.5f && d.z < 0.5f) currentState = AIState::CommandState;
      }
      break;
    case AIState::CommandState:
      if (engine::Transform* boss = leaderUnit.get()) {
        // The gap is measured once, at arrival. With the leader at x 10 and the car at x 7 the
        // offset is 3, so when he reaches x 20 the car heads for 17.
        if (!isSet) {
          offset = boss->position() - transform()->position();
          isSet = true;
        }
        Move(boss->position() - offset);
      }
      break;
  }
  if (combat && combat->IsEnemyInSightRange()) Shoot();
}

// Relies on Update having checked that _combatSystem is set, as it is used here without a test.
void CarMovement::Shoot() {
  CombatSystem* combat = _combatSystem.get();
  auto found = engine::Physics::OverlapSphere(transform()->position(), combat->SightRange(),
                                              combat->WhatIsEnemy());
  combat->SetEnemy(combat->GetClosestEnemy(found));
  engine::Transform* target = combat->Enemy();
  if (!target) return;
  if (engine::Transform* turret = vehicleTower.get()) {
    const engine::Vec3 to = target->position() - turret->position();
    if (glm::length(to) > 1e-5f) {
      const engine::Quat look = engine::math::LookRotation(glm::normalize(to));
      // The blend covers a share of the remaining turn: at the default rate 9 and a 0.02 s frame,
      // 18 percent, so the turret slows as it lines up. The attack below does not wait for it.
      turret->SetRotation(
          engine::math::Lerp(turret->rotation(), look, engine::Time::deltaTime() * BaseTuning::Of(tuning).carTurnRate));
    }
  }
  combat->Attack(target);
}

// [SECTION] doors

void CarDoorOpener::Start() {
  if (!_health) _health.Reset(GetComponentInParent<Health>(true));
}

void CarDoorOpener::Update() {
  const Health* health = _health.get();
  // isOpened latches so that the tweens start once, not on each frame that the car stays dead.
  if (isOpened || !health || !health->IsKilled()) return;
  isOpened = true;
  if (engine::Transform* left = doorLeft.get()) engine::TweenLocalRotate(left, {0, -125, 0}, 0.5f);
  if (engine::Transform* right = doorRight.get()) engine::TweenLocalRotate(right, {0, 125, 0}, 0.5f);
}
