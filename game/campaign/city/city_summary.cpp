// The run summary's "city": while the city of houses is the scene, every house
// by its number, whether it is bought, its full price and the gems still to
// pay for it, and the gems left.
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/summary.h"
#include "engine/core/runtime.h"
#include "game/campaign/city/house_unlock_controller.h"
#include "game/economy/gems_valute_manager.h"

namespace {

const bool kCitySummary = engine::RegisterSummaryWriter(
    260, [](engine::Runtime& rt, nlohmann::ordered_json& summary) {
      engine::Scene* scene = rt.activeScene();
      if (!scene) return;
      // A bought house has switched its zone off: the inactive ones count too.
      std::vector<HouseUnlockController*> houses = scene->FindObjectsOfType<HouseUnlockController>(true);
      if (houses.empty()) return;
      std::sort(houses.begin(), houses.end(),
                [](const HouseUnlockController* a, const HouseUnlockController* b) { return a->houseID < b->houseID; });
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const HouseUnlockController* h : houses)
        list.push_back({{"id", h->houseID},
                        {"bought", h->OpenedCityHouse() != 0},
                        {"cost", h->costOfHouse},
                        {"price", h->RequiredMoneyForUpgrade()}});
      summary["city"] = {{"houses", std::move(list)}, {"gems", GemsValuteManager::GemsCount()}};
    });

}  // namespace
