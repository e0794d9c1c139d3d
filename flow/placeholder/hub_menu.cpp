/*
 * Opens one configured level from the hub's button. OpenLevel checks the index against the build
 * list first: a bad one is logged and leaves the button usable, while a good one sets _opening so
 * that further presses request no second load.
 */
#include "flow/placeholder/hub_menu.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "flow/progression/build_indices.h"

TURF_REGISTER_COMPONENT(HubMenu, "HubMenu", engine::Behaviour) {
  t.Field("levelBuildIndex", &HubMenu::levelBuildIndex).Method("OpenLevel", &HubMenu::OpenLevel);
}

void HubMenu::OpenLevel() {
  if (_opening) return;
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  if (levelBuildIndex < kFirstLevelBuildIndex || levelBuildIndex >= count) {
    engine::LogError("HubMenu: levelBuildIndex " + std::to_string(levelBuildIndex) +
                     " is not a level of the build (" + std::to_string(kFirstLevelBuildIndex) +
                     "-" + std::to_string(count - 1) + ")");
    return;
  }
  _opening = true;
  engine::SceneManager::LoadScene(levelBuildIndex);
}
