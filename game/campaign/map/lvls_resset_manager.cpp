#include "game/campaign/map/lvls_resset_manager.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/level_dev_keys.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/economy/gems_valute_manager.h"

TURF_REGISTER_COMPONENT(LvlsRessetManager, "LvlsRessetManager", engine::Behaviour) {}

TURF_STATIC_RESET({ LvlsRessetManager::IsLvlsRestarted = 0; });

void LvlsRessetManager::Start() { StartCoroutine(StartRoutine()); }

engine::Routine LvlsRessetManager::StartRoutine() {
  co_await engine::NextFrame{};
  // Nothing in the game writes this key; it is read as the map always has.
  IsLvlsRestarted = engine::Prefs::GetInt(IsLvlsRestartedKey, 0);
  CollectStates();
  // A map without states is refused by the campaign's own checks; here it
  // must not pass for "every state conquered" either.
  if (_usaStateControllers.empty()) co_return;
  for (auto& s : _usaStateControllers)
    if (!s || s->IsConquered() != 1) co_return;
  co_await engine::NextFrame{};
  ResetCampaign();
}

void LvlsRessetManager::CollectStates() {
  std::vector<UsaStateController*> found;
  gameObject()->GetComponentsInChildren(found, true);
  _usaStateControllers.assign(found.begin(), found.end());
  _uiManager.Reset(engine::FindObjectOfType<UIManager>(true));
}

void LvlsRessetManager::Update() {
  if (LevelDevKeys::enabled && engine::Input::GetKeyDown(resetKey)) {
    engine::Log("DEV: campaign reset by key");
    ResetCampaign();
  }
}

void LvlsRessetManager::ResetCampaign() {
  if (resetting_) return;
  resetting_ = true;
  // The key may come before the first frame's collection.
  if (_usaStateControllers.empty()) CollectStates();
  using engine::Prefs;
  for (int clan = kFirstClan; clan <= kLastClan; ++clan)
    Prefs::SetInt(kClanKeyPrefix + std::to_string(clan), 0);
  if (UIManager* ui = _uiManager.get())
    ui->SetStateInstanceID(" ");
  else
    Prefs::SetString(UIManager::InstanceIDStateKey, " ");
  for (const char* key : kUtilityKeys) Prefs::SetInt(key, 0);
  GemsValuteManager::SetGemsCount(0);
  // Every state the campaign lists, shown on this map or not.
  if (!_usaStateControllers.empty() && _usaStateControllers.front() &&
      _usaStateControllers.front()->campaign)
    for (const CampaignState& s : _usaStateControllers.front()->campaign->states)
      Prefs::SetInt(ConqueredStateKey(s.id), 0);
  for (auto& s : _usaStateControllers)
    if (s) s->SetIsConquered(0);
  SceneProgression::SetLvlLoop(engine::SaturatingAdd(SceneProgression::LvlLoop(), 1));
  engine::Log("MAP: every state conquered; the campaign starts over (loop " +
              std::to_string(SceneProgression::LvlLoop()) + ")");
  engine::SceneManager::LoadScene(kBootBuildIndex);
}
