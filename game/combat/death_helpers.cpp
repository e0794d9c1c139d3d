/*
 * Small null-tolerant steps of dying, called by the health classes from the killing hit to the end
 * of the death animation.
 */
#include "game/combat/death_helpers.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace death {

bool HasPlayedOut(const engine::Animator* animator) {
  if (!animator || !animator->HasController()) return false;
  // Normalized time 1.0 is one full pass of a state. The name is checked too, because a looping
  // walk or idle can also be past 1.0.
  return animator->CurrentStateName(0) == kDeathState && animator->CurrentNormalizedTime(0) >= 1.0;
}

void LeaveSquad(engine::GameObject* object) {
  if (object && object->transform()->parent()) object->transform()->SetParent(nullptr);
}

void Explode(const engine::TemplateRef& explosion, const engine::GameObject* object, float rise) {
  if (!explosion || !object) return;
  engine::Instantiate(explosion, object->transform()->position() + engine::Vec3(0, rise, 0),
                      engine::math::Identity());
}

void MoveToDefaultLayer(engine::GameObject* object) {
  if (object) object->SetLayer(0);
}

}  // namespace death
