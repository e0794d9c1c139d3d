/*
 * Picks which reward model stays in view and sets a model's endless motion going. The show case
 * compares its index with its point's, then switches its own object off or hands that object to
 * the point. The rotator starts two looping tweens and needs no per-frame code.
 */
#include "game/rewards/reward_model_show_case.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/rewards/reward_button_pop_up_activator.h"

TURF_REGISTER_COMPONENT(RewardModelShowCase, "RewardModelShowCase", engine::Behaviour) {
  t.Field("_rewardButtonPopUpActivator", &RewardModelShowCase::_rewardButtonPopUpActivator)
      .Field("currentModelIndex", &RewardModelShowCase::currentModelIndex, {0, kRewardCount - 1});
}

TURF_REGISTER_COMPONENT(RewardModelRotator, "RewardModelRotator", engine::Behaviour) {
  t.Field("bob", &RewardModelRotator::bob, {0, 100})
      .Field("bobSeconds", &RewardModelRotator::bobSeconds, {0.01, 600})
      .Field("turnSeconds", &RewardModelRotator::turnSeconds, {0.01, 600});
}

void RewardModelShowCase::Start() {
  RewardButtonPopUpActivator* point = _rewardButtonPopUpActivator.get();
  if (!point) return;
  if (currentModelIndex != point->Index()) {
    gameObject()->SetActive(false);
    return;
  }
  point->SetRewardModel(gameObject());
}

void RewardModelRotator::Start() {
  engine::Transform* t = transform();
  // Yoyo plays the way back as well: from y 2 with bob 0.5 the model goes to 1.5 and returns, 3 s
  // in all at the default 1.5.
  engine::TweenLocalMoveY(t, t->localPosition().y - bob, bobSeconds)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InSine);
  // FastBeyond360 keeps the whole 360 degrees; as a shortest-path turn it would end where it began
  // and show no motion.
  engine::TweenRotate(t, engine::Vec3(0, 360, 0), turnSeconds, engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetLoops(-1, engine::LoopType::Restart)
      .SetEase(engine::Ease::Linear);
}
