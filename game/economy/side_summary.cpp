#include "game/economy/side_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/army/barracks.h"
#include "game/combat/health.h"
#include "game/economy/money_manager.h"

nlohmann::ordered_json DescribeSides(engine::Scene& scene) {
  nlohmann::ordered_json sides = nlohmann::ordered_json::array();
  std::vector<MoneyManager*> wallets = scene.FindObjectsOfType<MoneyManager>(true);
  std::sort(wallets.begin(), wallets.end(), [](auto* x, auto* y) { return x->ID() < y->ID(); });
  const std::vector<UnitsPurchaseController*> allBarracks =
      scene.FindObjectsOfType<UnitsPurchaseController>(true);
  for (MoneyManager* w : wallets) {
    nlohmann::ordered_json side;
    side["id"] = w->ID();
    side["money"] = w->CountOfMoney();
    side["metal"] = w->CountOfMetal();
    int soldiers = 0;
    int barracksHealth = 0;
    for (UnitsPurchaseController* b : allBarracks) {
      if (b->ID() != w->ID()) continue;
      for (auto& s : b->army) soldiers += s ? 1 : 0;
      for (auto& s : b->armyInComand) soldiers += s ? 1 : 0;
      if (engine::GameObject* building = b->barracks.get())
        if (Health* h = building->GetComponent<Health>())
          barracksHealth = std::max(0, h->HealthPoints());
    }
    side["soldiers"] = soldiers;
    side["barracks_health"] = barracksHealth;
    sides.push_back(side);
  }
  return sides;
}

namespace {

// A level without wallets (the boot scene, the hub) leaves the field out.
void WriteSides(engine::Runtime& rt, nlohmann::ordered_json& summary) {
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  nlohmann::ordered_json sides = DescribeSides(*scene);
  if (sides.empty()) return;
  summary["sides"] = std::move(sides);
}

const bool kSidesWriter = engine::RegisterSummaryWriter(50, WriteSides);

}  // namespace
