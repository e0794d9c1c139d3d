/*
 * Keeps the static gem count and its stored preference in step: setting writes both after raising
 * negatives to 0, and a reset stores 0 and reads it back through the loader.
 */
#include "game/economy/gems_valute_manager.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/statics.h"
#include "engine/platform/prefs.h"

TURF_REGISTER_COMPONENT(GemsValuteManager, "GemsValuteManager", engine::Behaviour) {}

TURF_STATIC_RESET({ GemsValuteManager::gemsCount = 0; });

void GemsValuteManager::SetGemsCount(int value) {
  gemsCount = std::max(value, 0);
  engine::Prefs::SetInt(countGemsPrefsId, gemsCount);
}

void GemsValuteManager::ResetGems() {
  engine::Prefs::SetInt(countGemsPrefsId, 0);
  LoadGems();
}

void GemsValuteManager::LoadGems() { gemsCount = engine::Prefs::GetInt(countGemsPrefsId, 0); }
