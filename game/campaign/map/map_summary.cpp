// The run summary's "map": every state of the campaign as the stored progress
// has it, the gems and the campaign's loop.
#include <nlohmann/json.hpp>

#include "engine/assets/summary.h"
#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/campaign_map.h"
#include "game/economy/gems_valute_manager.h"

namespace {

const bool kMapSummary = engine::RegisterSummaryWriter(
    250, [](engine::Runtime& rt, nlohmann::ordered_json& summary) {
      const std::shared_ptr<CampaignMap> map = CampaignMap::Current();
      if (!map) return;
      nlohmann::ordered_json states = nlohmann::ordered_json::array();
      for (const CampaignState& s : map->states)
        states.push_back({{"id", s.id}, {"open", StoredOpen(*map, s.id, static_cast<int>(rt.buildList().size()))}, {"conquered", StoredConquered(s.id) == 1}});
      summary["map"] = {{"states", std::move(states)},
                        {"gems", engine::Prefs::GetInt(GemsValuteManager::countGemsPrefsId, 0)},
                        {"LvlLoop", SceneProgression::LvlLoop()}};
    });

}  // namespace
