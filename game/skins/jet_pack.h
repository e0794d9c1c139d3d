#pragma once
// The leader's outfit pieces that change how he moves: the jet pack, worn
// with its hero skin (he hovers a metre up and switches between a flying pose
// and an arms-free combat pose), and the fast boots, worn with theirs (he and
// the soldiers following him run faster).
#include <vector>

#include "engine/anim/avatar_mask.h"
#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/ai/leader_run_speed.h"

namespace engine {
class Animator;
}
class CharacterMovement;
class JetPackController;

// On the jet pack's hero look: putting the look on switches the jet pack on
// and shows the helmet; taking it off hides the helmet (the pack stays on).
class JetPackActivator : public engine::Behaviour {
 public:
  engine::Ref<JetPackController> _jetPackController;  ///< none: the one on the wearer
  engine::Ref<engine::GameObject> helmet;

  const char* TypeName() const override { return "JetPackActivator"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// On the leader, beside his animator (layer 4 the flying pose, layer 5 the
// combat pose).
class JetPackController : public engine::Behaviour {
 public:
  static constexpr int kFlyLayer = 4;
  static constexpr int kCombatLayer = 5;

  engine::Ref<engine::Animator> animator;  ///< taken on its first frame
  engine::AvatarMask _avatarMask;          ///< the parts the combat layer poses
  bool isDisabledBodyParts = false;        ///< the combat pose is on
  engine::Ref<engine::GameObject> jetPack;
  engine::Ref<engine::GameObject> hips;     ///< kept for the look's rig; not used
  engine::Ref<engine::GameObject> miniGun;  ///< while shown, the combat pose stays on
  bool isWithMiniGun = false;               ///< not used
  // What rises: the leader's looks (his collider stays on the ground so he
  // still walks the streets); none: the leader himself.
  engine::Ref<engine::Transform> lifted;
  float liftHeight = 1.0f;    ///< [m]
  float liftSeconds = 0.35f;  ///< [s] [>=0]

  const char* TypeName() const override { return "JetPackController"; }

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void SetPose(bool combat);
  bool lifted_ = false;  // a second enable does not raise him higher
};

// The fast boots, on their hero look: on its first frame the boot models
// show, a flash plays at the socket and the leader's speed becomes
// MovementSpeed; the soldiers following him read MovementSpeed while the boots
// are worn.
class HermesBootsHandler : public engine::Behaviour, public LeaderRunSpeed {
 public:
  std::vector<engine::Ref<engine::GameObject>> hermesBoots;
  engine::Ref<CharacterMovement> _characterMovement;  ///< none: the wearer's
  float movementSpeed = 15.0f;                        ///< [m/s] [>0]
  engine::Ref<engine::GameObject> effectSocket;
  engine::TemplateRef flashEffect;

  float MovementSpeed() const override { return movementSpeed; }
  void SetMovementSpeed(float v) { movementSpeed = v; }

  const char* TypeName() const override { return "HermesBootsHandler"; }

 protected:
  void Start() override;
};
