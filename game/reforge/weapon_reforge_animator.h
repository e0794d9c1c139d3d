#pragma once
// The workshop's machine: a carrier rides the belt with a raw gun, the press
// strikes it into the gun of the current weapon level, and the carrier
// leaves, for as long as the workshop works (the intake is in use, the owner
// holds metal and the store has room). The belt's texture scrolls while the
// machine runs. The enabler shows the machine once play has begun.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class ParticleSystem;
class Renderer;
}  // namespace engine

class MoneyManager;
class ReforgeWeaponsController;
class ReforgeWeaponUpgradeController;

class WeaponReforgeAnimator : public engine::Behaviour {
 public:
  static constexpr float kBeltSpeed = 0.1f;    ///< [uv/s] belt texture scroll
  static constexpr float kPressTravel = 0.3f;  ///< [m] how far the press strikes down

  engine::Ref<engine::GameObject> weaponsParent;  ///< the carrier with the gun models
  engine::Ref<engine::Renderer> renderer;         ///< the belt
  engine::Ref<engine::Transform> pressHand;       ///< the press
  engine::Ref<engine::ParticleSystem> _particleReforging;  ///< when the press strikes
  engine::Ref<engine::ParticleSystem> poofEffect;          ///< where the carrier leaves
  engine::Ref<ReforgeWeaponsController> _reforgeWeaponsController;
  engine::Ref<ReforgeWeaponUpgradeController> _reforgeWeaponUpgradeController;
  engine::Ref<MoneyManager> _moneyManager;
  std::vector<engine::Ref<engine::Transform>> points;  ///< the carrier's path; five are used

  std::vector<engine::Ref<engine::GameObject>> weapons;  ///< the carrier's children, at creation
  float y = 0;            ///< belt scroll
  bool isMoving = false;  ///< the machine runs
  int cycles = 0;         ///< cycles finished (for tests and the summary)

  const char* TypeName() const override { return "WeaponReforgeAnimator"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool WorkshopWorks() const;
  void ShowOnly(int index);
  engine::Routine Run();
};

class ReforgeAnimatorEnabler : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> reforgeAnimator;  ///< the machine
  const char* TypeName() const override { return "ReforgeAnimatorEnabler"; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine ShowWhenPlaying();
};
