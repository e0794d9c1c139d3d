/*
 * Drives the lifecycle hooks and uses flags to keep them paired and in order. In each step the
 * engine-side hook runs before the overridable one.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Only the flag changes here; a later RunEnable reads it once the object is active.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyCalled_) return;
  if (enabled)
    RunEnable();
  else
    RunDisable();
}

void Component::RunAwake() {
  if (awoken_ || destroyCalled_) return;
  awoken_ = true;
  OnLifecycleAwake();
  Awake();
}

void Component::RunEnable() {
  if (enabledCalled_ || !enabled_ || !awoken_ || destroyCalled_) return;
  if (!gameObject_->activeInHierarchy()) return;
  // Set before the hooks, so a SetEnabled(false) made inside OnEnable still gets its OnDisable.
  enabledCalled_ = true;
  OnLifecycleEnable();
  OnEnable();
}

void Component::RunDisable() {
  if (!enabledCalled_) return;
  enabledCalled_ = false;
  OnLifecycleDisable();
  OnDisable();
}

void Component::RunDestroy() {
  if (destroyCalled_) return;
  RunDisable();
  destroyCalled_ = true;
  // Without an Awake there is no OnDestroy, yet destroyCalled_ already bars a later Awake.
  if (!awoken_) return;
  OnLifecycleDestroy();
  OnDestroy();
}

}  // namespace engine
