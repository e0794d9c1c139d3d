/*
 * Connects a behaviour to its scene's lists and to the runtime's routine scheduler. Awake
 * registers it with the scene, the first enable queues its Start, and destruction stops its
 * routines before unregistering it. Without a current runtime the routine calls do nothing and
 * return an empty handle or false.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

Behaviour::~Behaviour() {
  // Catches routines still counted when the object is deleted without its destroy hook having run.
  if (routineCount_ > 0 && Runtime::Current()) Runtime::Current()->routines().StopAll(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  Runtime* rt = Runtime::Current();
  if (!rt) return {};
  if (!gameObject() || !gameObject()->activeInHierarchy() || IsDestroyRequested()) {
    LogWarning("ROUTINE: cannot start a routine on inactive object \"" +
               (gameObject() ? gameObject()->name() : std::string("?")) + "\"");
    return {};
  }
  return rt->routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
  if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
  if (Runtime* rt = Runtime::Current()) rt->routines().StopAll(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  Runtime* rt = Runtime::Current();
  return rt && rt->routines().IsRunning(handle);
}

void Behaviour::OnLifecycleAwake() {
  if (Scene* s = gameObject()->scene()) s->RegisterBehaviour(this);
}

void Behaviour::OnLifecycleEnable() {
  // Either flag blocks a second entry, so switching off and on again before Start runs does not
  // queue it twice.
  if (!started_ && !startQueued_)
    if (Scene* s = gameObject()->scene()) s->QueueStart(this);
}

void Behaviour::OnLifecycleDisable() {}

void Behaviour::OnLifecycleDestroy() {
  StopAllCoroutines();
  if (Scene* s = gameObject()->scene()) s->UnregisterBehaviour(this);
}

}  // namespace engine
