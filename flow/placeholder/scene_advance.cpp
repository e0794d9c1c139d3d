/*
 * Counts its own updates and requests the scene once, on update number afterFrames; 0 and 1 both
 * mean the first.
 */
#include "flow/placeholder/scene_advance.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"

TURF_REGISTER_COMPONENT(SceneAdvance, "SceneAdvance", engine::Behaviour) {
  t.Field("next", &SceneAdvance::next).Field("afterFrames", &SceneAdvance::afterFrames);
}

void SceneAdvance::Update() {
  if (requested_ || ++frames_ < afterFrames) return;
  requested_ = true;
  engine::SceneManager::LoadScene(next);
}
