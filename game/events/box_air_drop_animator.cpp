/*
 * Plays the opening of a supply box as tweens set up from Start. The parachute's swings and return
 * to upright form one sequence, whose callback calls FallOpen to start the roof, parachute, door
 * and wall changes together. It keeps its own time and doesn't check whether the box has landed,
 * so its durations have to be matched to the fall.
 */
#include "game/events/box_air_drop_animator.h"

#include "engine/assets/field_codec.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

TURF_REGISTER_COMPONENT(BoxAirDropAnimator, "BoxAirDropAnimator", engine::Behaviour) {
  using B = BoxAirDropAnimator;
  t.Field("walls", &B::walls)
      .Field("boxRoof", &B::boxRoof)
      .Field("parashut", &B::parashut)
      .Field("door", &B::door)
      .Field("isGuns", &B::isGuns)
      .Field("swingDegrees", &B::swingDegrees, {-180, 180})
      .Field("swingSeconds", &B::swingSeconds, {0.01, 60})
      .Field("swings", &B::swings, {1, 100})
      .Field("settleSeconds", &B::settleSeconds, {0, 60})
      .Field("shrinkSeconds", &B::shrinkSeconds, {0, 60})
      .Field("doorSeconds", &B::doorSeconds, {0, 60})
      .Field("wallSeconds", &B::wallSeconds, {0, 60});
}

void BoxAirDropAnimator::Start() {
  engine::GameObject* chute = parashut.get();
  // With no parachute there is nothing to wait for, so the box opens at once.
  if (!chute) return FallOpen();
  // One timeline built now, while the box is new: the swings, back upright,
  // then open (nothing is set up on the later frames of the fall).
  engine::Ref<BoxAirDropAnimator> self(this);
  engine::Transform* t = chute->transform();
  // The defaults take 4 x 1.5 + 0.6 = 6.6 seconds, just over the drop controller's default fall of
  // 6.5. Change either side and the box may open in the air or lie shut on the ground.
  engine::NewSequence()
      .Append(engine::TweenLocalRotate(t, engine::Vec3(0, 0, swingDegrees), swingSeconds)
                  .SetLoops(swings, engine::LoopType::Yoyo)
                  .SetEase(engine::Ease::Linear))
      .Append(engine::TweenLocalRotate(t, engine::Vec3(0), settleSeconds))
      .AppendCallback([self] {
        if (BoxAirDropAnimator* b = self.get()) b->FallOpen();
      });
}

void BoxAirDropAnimator::FallOpen() {
  if (engine::GameObject* roof = boxRoof.get()) roof->SetActive(false);
  if (engine::GameObject* chute = parashut.get()) {
    engine::Transform* t = chute->transform();
    // The first child is moved out before the shrink, or it would be scaled down to nothing with
    // the parachute.
    if (!t->children().empty()) t->children().front()->SetParent(t->parent());
    engine::TweenScale(t, 0.0f, shrinkSeconds);
  }
  // The metal door turns 240 degrees; FastBeyond360 keeps that from being cut to the shorter 120
  // degrees the other way.
  if (engine::GameObject* d = door.get())
    engine::TweenLocalRotate(d->transform(),
                             isGuns ? engine::Vec3(240, 0, 0) : engine::Vec3(0, 110, 0),
                             doorSeconds, engine::RotateMode::FastBeyond360);
  for (const auto& wall : walls)
    if (engine::GameObject* w = wall.get()) {
      // Only x is driven to -90; y and z are kept so that each wall folds along its own side.
      const engine::Vec3 angles = w->transform()->localEulerAngles();
      engine::TweenLocalRotate(w->transform(), engine::Vec3(-90, angles.y, angles.z), wallSeconds);
    }
}
