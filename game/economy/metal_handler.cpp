/*
 * Turns being disabled into a death drop: the health cached at start must read killed, and the
 * scene must be staying, before the pick-up is created.
 */
#include "game/economy/metal_handler.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(MetalHandler, "MetalHandler", engine::Behaviour) {
  t.Field("metalResource", &MetalHandler::metalResource);
}

void MetalHandler::Start() { _health.Reset(GetComponent<Health>()); }

void MetalHandler::OnDisable() {
  // Nothing may be created into a scene that is going away.
  engine::Runtime* rt = engine::Runtime::Current();
  engine::Scene* scene = gameObject()->scene();
  if ((rt && rt->quitRequested()) || !scene || scene->unloading()) isQuitting = true;
  if (isQuitting) return;
  Health* health = _health.get();
  // An object disabled before its first frame has no cached health yet and so drops nothing.
  if (!health || !health->IsKilled() || !metalResource) return;
  engine::Instantiate(metalResource, transform()->position(), engine::Quat(1, 0, 0, 0));
}
