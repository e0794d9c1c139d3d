/*
 * Grants a base utility when its map state is conquered and shows the matching notice.
 * UsaStateController calls UnlockBaseUtilities, which stores the flag and asks UnlockUtilitiesText
 * to switch on one notice object. Switching an object on starts the animations of the notice
 * components it carries, since both work from OnEnable.
 */
#include "game/campaign/utilities/state_utility_unlocker.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "game/campaign/map/usa_state_controller.h"

TURF_REGISTER_COMPONENT(StateUtilityUnlocker, "StateUtilityUnlocker", engine::Behaviour) {
  t.Field("currentState", &StateUtilityUnlocker::currentState, {0, 4});
}
TURF_REGISTER_COMPONENT(UnlockUtilitiesText, "UnlockUtilitiesText", engine::Behaviour) {
  t.Field("texts", &UnlockUtilitiesText::texts);
}
TURF_REGISTER_COMPONENT(PopUpUINewUtilities, "PopUpUINewUtilities", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(UnlockedTextAnimator, "UnlockedTextAnimator", engine::Behaviour) {}

void StateUtilityUnlocker::Awake() {
  _usaStateController.Reset(GetComponent<UsaStateController>());
  _unlockUtilitiesText.Reset(engine::FindObjectOfType<UnlockUtilitiesText>(true));
  // Off until the state's StartRoutine has read its stored conquest and enables it for a state not
  // yet conquered.
  SetEnabled(false);
}

void StateUtilityUnlocker::UnlockBaseUtilities() {
  const UsaStateController* state = _usaStateController.get();
  if (!state || !BaseUtilitiesUnlocker::IsUtility(currentState)) return;
  const int conquered = state->IsConquered();
  // Stores the state's own value, so a call made before the state is marked conquered would write
  // 0 and show no notice.
  BaseUtilitiesUnlocker::SetUnlocked(CurrentState(), conquered);
  if (conquered != 1) return;
  engine::Log(fmt::format("MAP: state {} unlocked base utility {}", state->ID(), currentState));
  // Notices have an order of their own: utility 1 maps to notice 4. The IsUtility check above
  // keeps this lookup in range.
  if (UnlockUtilitiesText* notices = _unlockUtilitiesText.get())
    notices->ShowUnlockedUtility(BaseUtilitiesUnlocker::kNoticeIndex[static_cast<size_t>(currentState)]);
}

void UnlockUtilitiesText::ShowUnlockedUtility(int number) {
  if (number < 0 || number >= static_cast<int>(texts.size()) || !texts[static_cast<size_t>(number)]) {
    engine::LogWarning(fmt::format("MAP: \"{}\" has no notice {}", gameObject()->name(), number));
    return;
  }
  texts[static_cast<size_t>(number)]->SetActive(true);
}

void PopUpUINewUtilities::OnEnable() {
  transform()->SetLocalScale(engine::Vec3(0));
  engine::Ref<engine::GameObject> self(gameObject());
  engine::Transform* t = transform();
  // The notice waits 0.1 s, grows for 0.5 s and holds for 1.25 s, so it hides itself about 1.85 s
  // after being shown. The raw pointer t may be used in the callback only after self is found
  // alive, because the transform goes with its object.
  engine::TweenScale(t, 1.0f, kGrow)
      .SetDelay(kDelay)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self, t] {
        if (!self) return;
        // The hold is a tween to the same scale, so the notice goes when it ends.
        engine::TweenScale(t, 1.0f, kHold).OnComplete([self] {
          if (self) self->SetActive(false);
        });
      });
}

void UnlockedTextAnimator::OnEnable() {
  engine::TweenShakeScale(transform(), 0.5f, engine::Vec3(0.75f, 0.35f, 0), 6, 65, true);
}
