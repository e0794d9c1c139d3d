/*
 * Asks the event system which graphics lie under the pointer and keeps them as weak handles in one
 * shared list. IsOnUi runs the same raycast, so it replaces what an earlier RaycastMouse returned.
 */
#include "framework/utils/ui_helper.h"

#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"

namespace Template::Scripts::Extensions {

namespace {

std::vector<UiRaycastResult>& Results() {
  static std::vector<UiRaycastResult> results;
  return results;
}

std::vector<engine::Graphic*>& Hits() {
  static std::vector<engine::Graphic*> hits;  // only within one call
  return hits;
}

TURF_STATIC_RESET({ Results().clear(); });

}  // namespace

const std::vector<UiRaycastResult>& UiHelper::RaycastMouse() {
  std::vector<UiRaycastResult>& results = Results();
  // Cleared before the scene check, so that without an active scene the caller gets an empty list,
  // not the last hits.
  results.clear();
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return results;
  const engine::Vec3 pointer = engine::Input::mousePosition();
  std::vector<engine::Graphic*>& hits = Hits();
  engine::EventSystem::RaycastAll(*scene, engine::Vec2(pointer.x, pointer.y), hits);
  for (engine::Graphic* g : hits) results.push_back({g, g->gameObject()});
  // These are raw pointers, so they are dropped before returning.
  hits.clear();
  return results;
}

bool UiHelper::IsOnUi() {
  for (const UiRaycastResult& r : RaycastMouse())
    if (r.isValid()) return true;
  return false;
}

}  // namespace Template::Scripts::Extensions
