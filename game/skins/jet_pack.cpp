/*
 * Applies what the outfit pieces do to their wearer. Enabling the activator enables the jet pack
 * controller, whose OnEnable raises a transform and whose Update switches two animator layers by
 * the IsCombat parameter and the minigun. The boots handler works apart from these and acts once,
 * in Start.
 */
#include "game/skins/jet_pack.h"

#include "engine/anim/animator.h"
#include "engine/anim/avatar_mask_codec.h"
#include "engine/core/object.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/character_movement.h"

TURF_REGISTER_COMPONENT(JetPackActivator, "JetPackActivator", engine::Behaviour) {
  t.Field("_jetPackController", &JetPackActivator::_jetPackController)
      .Field("helmet", &JetPackActivator::helmet);
}
TURF_REGISTER_COMPONENT(JetPackController, "JetPackController", engine::Behaviour) {
  using J = JetPackController;
  t.Field("_avatarMask", &J::_avatarMask)
      .Field("jetPack", &J::jetPack)
      .Field("hips", &J::hips)
      .Field("miniGun", &J::miniGun)
      .Field("isWithMiniGun", &J::isWithMiniGun)
      .Field("lifted", &J::lifted)
      .Field("liftHeight", &J::liftHeight, {0, 10})
      .Field("liftSeconds", &J::liftSeconds, {0, 10});
}
TURF_REGISTER_COMPONENT(HermesBootsHandler, "HermesBootsHandler", engine::Behaviour) {
  t.Field("hermesBoots", &HermesBootsHandler::hermesBoots)
      .Field("_characterMovement", &HermesBootsHandler::_characterMovement)
      .Field("movementSpeed", &HermesBootsHandler::movementSpeed, {0.1, 100})
      .Field("effectSocket", &HermesBootsHandler::effectSocket)
      .Field("flashEffect", &HermesBootsHandler::flashEffect);
}

// [SECTION] activator
void JetPackActivator::OnEnable() {
  // An assigned controller wins; otherwise the one found is kept, so later enables skip the
  // search.
  if (!_jetPackController) _jetPackController.Reset(GetComponentInParent<JetPackController>(true));
  if (JetPackController* pack = _jetPackController.get()) pack->SetEnabled(true);
  if (engine::GameObject* h = helmet.get()) h->SetActive(true);
}

void JetPackActivator::OnDisable() {
  if (engine::GameObject* h = helmet.get()) h->SetActive(false);
}

// [SECTION] jet pack
void JetPackController::OnEnable() {
  // The flag lifted_ is separate from lifted, the transform to raise. The height is added to the
  // current local y, so without the flag a second enable would take the default lift from 1 m to 2
  // m.
  if (lifted_) return;
  lifted_ = true;
  engine::Transform* t = lifted ? lifted.get() : transform();
  engine::TweenLocalMoveY(t, t->localPosition().y + liftHeight, liftSeconds);
}

void JetPackController::Start() {
  animator.Reset(GetComponent<engine::Animator>());
  // Update changes the pose only on a switch into or out of combat or for the minigun, so the
  // flying pose needs its full weight from here. It matches isDisabledBodyParts starting false.
  if (engine::Animator* a = animator.get()) a->SetLayerWeight(kFlyLayer, 1);
  if (engine::GameObject* pack = jetPack.get()) pack->SetActive(true);
}

// The weights are opposite, 1 and 0, so one pose fully replaces the other with no blend between
// them. Without an animator nothing happens.
void JetPackController::SetPose(bool combat) {
  engine::Animator* a = animator.get();
  if (!a) return;
  a->SetLayerWeight(kFlyLayer, combat ? 0.0f : 1.0f);
  a->SetLayerWeight(kCombatLayer, combat ? 1.0f : 0.0f);
}

void JetPackController::Update() {
  engine::Animator* a = animator.get();
  if (!a) return;
  // Static, so the name is hashed on the first call that gets here and the result is shared by all
  // controllers.
  static const int kIsCombat = engine::Animator::StringToHash("IsCombat");
  const engine::GameObject* gun = miniGun.get();
  if (gun && gun->activeInHierarchy()) {
    SetPose(true);  // the minigun is always held in the combat pose
    return;
  }
  const bool fighting = a->GetBool(kIsCombat);
  // The flag remembers the pose last chosen here, so a fight that lasts many frames sets the
  // weights once, on its first frame.
  if (fighting && !isDisabledBodyParts) {
    isDisabledBodyParts = true;
    SetPose(true);
  } else if (!fighting && isDisabledBodyParts) {
    isDisabledBodyParts = false;
    using P = engine::AvatarMaskBodyPart;
    for (P part : {P::LeftArm, P::LeftFingers, P::RightArm, P::RightFingers})
      _avatarMask.SetHumanoidBodyPartActive(part, true);
    a->SetLayerMask(kCombatLayer, _avatarMask);
    SetPose(false);
  }
}

// [SECTION] boots
void HermesBootsHandler::Start() {
  for (auto& boot : hermesBoots)
    if (engine::GameObject* g = boot.get()) g->SetActive(true);
  // The flash becomes a child of the socket and so moves with the wearer; it is skipped if either
  // the socket or the template is missing.
  if (engine::GameObject* socket = effectSocket.get(); socket && flashEffect)
    engine::Instantiate(flashEffect, socket->transform()->position(), engine::math::Identity(),
                        socket->transform());
  if (!_characterMovement) _characterMovement.Reset(GetComponentInParent<CharacterMovement>(true));
  // The speed is set once; a later SetMovementSpeed changes what MovementSpeed returns but does
  // not reach the character from here.
  if (CharacterMovement* leader = _characterMovement.get()) leader->SetSpeed(movementSpeed);
}
