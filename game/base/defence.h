#pragma once
// Defence structures: the tower's gunner (and the machine-gun tower's
// turning top and spinning barrel), the mortar that lobs rockets at enemies
// near its owner leader with a side-coloured marker where they will land,
// and the sniper post that changes hands once its soldier has fallen.
#include <array>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/render/material.h"
#include "game/base/base_tuning.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class Image;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

class BuildingColorizing;
class CombatSystem;
class ConquerTowerHealth;
class Health;
class SkinTeamColor;

// [SECTION] tower gunner

class TowerUnitController : public engine::Behaviour {
 public:
  engine::Ref<Health> _playerHealth;              ///< the gunner's
  engine::Ref<engine::Animator> animator;
  engine::Ref<CombatSystem> _combatSystem;
  engine::Ref<engine::Transform> gunMuchineUpSide;  ///< a machine-gun tower's turning top
  bool isGunMachine = false;
  engine::Vec3 movement{0};
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults

  engine::Animator* Animator() const;
  const char* TypeName() const override { return "TowerUnitController"; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // A gunner in a fight scans every frame: the sight sphere's colliders go
  // into this buffer, so a battle at a tower allocates nothing frame by frame.
  std::array<engine::Collider*, 64> seen_{};
};

// Spins the machine gun's barrel while its gunner fights.
class MiniGunRotator : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Transform> gunRotator;
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults
  const char* TypeName() const override { return "MiniGunRotator"; }

 protected:
  void Update() override;
};

// Moves the gunner's shooting pivot onto the machine gun while it is shown.
class MiniGunShootingPivot : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> pivot;
  engine::Ref<engine::Transform> placeOfPivot;
  engine::Vec3 firstPos{0};
  const char* TypeName() const override { return "MiniGunShootingPivot"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// [SECTION] mortar

class MinometController : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> muzzlePos;
  engine::TemplateRef rocketBullet;  ///< carries a RocketRotator
  engine::LayerMask _layerMask;      ///< enemy layers
  engine::Ref<engine::AudioSource> rocketShot;
  engine::Ref<engine::AudioSource> rocketExplosion;
  engine::Ref<engine::ParticleSystem> _particleSystem;  ///< the explosion
  engine::Ref<engine::SpriteRenderer> radiusCircle;     ///< the impact marker
  int damage = 350;
  engine::Ref<engine::GameObject> leaderUnit;  ///< the owner; targets are searched around him
  float radius = 0;                            ///< [m] search radius; the blast is half of it
  float timeToFireNextTime = 8;                ///< [s] between firing attempts
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults

  std::vector<engine::Collider*> hitColliders;  ///< the last impact's (this frame only)
  engine::Ref<engine::Collider> enemy;
  float time = 0;
  engine::Ref<Health> leadersHealth;
  int rocketsFired = 0;

  const char* TypeName() const override { return "MinometController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool OwnerAlive() const;
  void Fire(engine::Vec3 impact);
};

class RocketRotator : public engine::Behaviour {
 public:
  engine::Vec3 hitZone{0};
  engine::Ref<engine::Transform> rocketBody;
  float zAxisRotationSpeed = 15;  ///< [deg/frame]
  float smoothSpeedRotation = 5;  ///< [1/s]
  engine::Vec3 HitZone() const { return hitZone; }
  void SetHitZone(engine::Vec3 v) { hitZone = v; }
  const char* TypeName() const override { return "RocketRotator"; }

 protected:
  void Update() override;
};

// The impact marker: the owner side's colour, pulsing.
class HitZoneAnimator : public engine::Behaviour {
 public:
  static constexpr float kPulse = 0.9f;  ///< [s] each way
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  engine::Ref<BuildingColorizing> _buildingColorizing;
  const char* TypeName() const override { return "HitZoneAnimator"; }

 protected:
  void Start() override;
};

// [SECTION] sniper post

class ConquerSniperPostController : public engine::Behaviour {
 public:
  static constexpr int kNeutralSide = 4;
  // The zone a side must hold: half its world scale over this, axis-aligned.
  static constexpr float kZoneScaleDivisor = 2.75f;

  std::vector<engine::LayerMask> playerLayer;   ///< per side, side order (a fifth: the guards)
  engine::Ref<engine::Image> fillableImage;
  std::vector<engine::Color> colors;            ///< fill colour per side
  std::vector<engine::Material> _materials;     ///< the building's material per side
  int id = 0;
  engine::Ref<engine::MeshRenderer> building;
  engine::Ref<engine::AudioSource> conquerSound;
  engine::Ref<ConquerTowerHealth> _conquerTowerHealth;  ///< the post's soldier
  engine::Ref<SkinTeamColor> skinTeamColor;             ///< the soldier's looks, one per side
  std::shared_ptr<BaseTuning> tuning;  ///< data/base/tuning.json; none: the defaults

  std::vector<bool> isPlayerIn;
  int numberOfCommands = 0;
  bool isConquered = false;
  int previousId = 110;
  bool isUp = false;
  engine::Color defaultBuildingColor;
  bool isAllowedToPlay = false;
  engine::Ref<engine::Animator> unitAnimator;
  engine::Ref<CombatSystem> _combatSystem;
  engine::LayerMask baseLayerMask;
  std::array<int, 4> layers{-1, -1, -1, -1};
  int startHealthPoints = 0;
  bool isSpawned = false;

  int ID() const { return id; }
  bool IsConquered() const { return isConquered; }
  engine::Image* FillableImage() const;
  int CheckCommandsNumberInside() const { return numberOfCommands; }
  const char* TypeName() const override { return "ConquerSniperPostController"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float Fill() const;
  void SetFill(float v);
  void Revive();
};
