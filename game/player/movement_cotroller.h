#pragma once
// MovementCotroller: the base of every controller that walks or drives a
// character or vehicle through the district (the leader, soldiers, rival
// leaders, bots, cars). The barracks and the army write the spots below.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

class MovementCotroller : public engine::Behaviour {
 public:
  float speed = 5.0f;                          ///< [m/s] travel speed at full deflection
  float rotateSpeed = 25.0f;                   ///< turn rate factor of the controller
  engine::Ref<engine::Transform> startPos;     ///< home spot at the barracks
  engine::Ref<engine::Transform> unitsPoint;   ///< formation slot while serving a leader
  engine::Ref<engine::Transform> weaponPlace;  ///< where the workshop's guns lie

  float Speed() const { return speed; }
  void SetSpeed(float v) { speed = v; }
  float RotateSpeed() const { return rotateSpeed; }
  void SetRotateSpeed(float v) { rotateSpeed = v; }
  engine::Transform* StartPos() const { return startPos.get(); }
  void SetStartPos(engine::Transform* t) { startPos.Reset(t); }
  engine::Transform* UnitsPoint() const { return unitsPoint.get(); }
  void SetUnitsPoint(engine::Transform* t) { unitsPoint.Reset(t); }
  engine::Transform* WeaponPlace() const { return weaponPlace.get(); }
  void SetWeaponPlace(engine::Transform* t) { weaponPlace.Reset(t); }

  virtual void Move(const engine::Vec3& movement) = 0;
};
