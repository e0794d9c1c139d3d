#pragma once
// Tower repair: a bought tower that falls in battle can be paid for again
// in a repair zone beside it, which opens from the frame after its death; a
// paid repair brings the tower back with the hit points and layer of its
// first frame. The tower's body shows the collapse three seconds after the
// death and stands again the frame the tower is revived.
#include <vector>

#include "game/base/purchase_zone.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
class Renderer;
}  // namespace engine

class Health;

class TowerRepairController : public PurchaseZone {
 public:
  static constexpr float kRevivalShow = 1.5f;  ///< [s] the "IsRessurected" pose after a repair

  engine::Ref<engine::GameObject> sniperTower;  ///< the tower as bought
  engine::Ref<Health> sniperHealth;             ///< the tower's health
  engine::Ref<engine::Animator> animator;       ///< on the health's object, taken at creation
  int layer = 0;                                ///< the health object's layer on the first frame
  int startHealthPoints = 0;                    ///< its hit points on the first frame

  Health* SniperHealth() const;
  // A base without a tower (none set, or it is gone) counts as one that
  // fell, so whoever pairs with it never reads a missing tower.
  bool IsTowerDestroyed() const;
  int OpenedSniperTower() const { return opened; }
  float CurrentFillImageSniperTower() const { return currentFillImage; }

  const char* TypeName() const override { return "TowerRepairController"; }

 protected:
  Rules ZoneRules() const override {
    Rules r = DefaultRules();
    r.resetsOnEmpty = false;
    return r;
  }
  int PriceFromAsset(const HousesCostManager& p) const override { return p.costOfSniperPost; }
  float PayTime() const override { return 0.1f; }
  void Purchased() override;
  void LockedFrame() override { CheckAvailability(); }

  void Awake() override;
  void Start() override;

 private:
  void CheckAvailability();
  void ShowVisuals(bool shown);
  void RepairTower();
  engine::Routine ShowRevival();
};

class TowerRendererToggler : public engine::Behaviour {
 public:
  static constexpr float kCollapseDelay = 3.0f;  ///< [s] from the death to the collapse

  // Taken from its object on the first frame; a body built of parts has none
  // of its own, and then every renderer under the body is the body.
  engine::Ref<engine::Renderer> _renderer;
  engine::Ref<engine::Collider> _collider;    ///< taken from its object on the first frame
  engine::Ref<Health> _health;                ///< the tower's health
  engine::Ref<engine::ParticleSystem> _particleSystem;  ///< the collapse
  engine::Ref<engine::GameObject> fire;       ///< shown while the tower stands
  float time = 0;
  bool isDisabled = false;

  const char* TypeName() const override { return "TowerRendererToggler"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowBody(bool shown);
  std::vector<engine::Ref<engine::Renderer>> parts_;  ///< the body's parts when it has no renderer
};
