#include "game/economy/side_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "game/army/barracks.h"
#include "game/base/base_summary.h"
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
    side["base"] = DescribeBase(scene, w->ID());
    sides.push_back(side);
  }
  return sides;
}

namespace {

// The sides of the last level left, as they stood when it was torn down: a run
// that wins a level ends back in the hub, and what the sides held by the win
// is what the balancing scripts want to read.
nlohmann::ordered_json& LastLevel() {
  static nlohmann::ordered_json last;
  return last;
}

TURF_STATIC_RESET({ LastLevel() = nlohmann::ordered_json(); });

// A level without wallets (the boot scene, the hub) leaves the field out.
void WriteSides(engine::Runtime& rt, nlohmann::ordered_json& summary) {
  if (!LastLevel().is_null()) summary["last_level"] = LastLevel();
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  nlohmann::ordered_json sides = DescribeSides(*scene);
  if (sides.empty()) return;
  summary["sides"] = std::move(sides);
}

void KeepLevelSides(engine::Runtime& rt) {
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  nlohmann::ordered_json sides = DescribeSides(*scene);
  if (sides.empty()) return;
  nlohmann::ordered_json last;
  last["build_index"] = scene->buildIndex();
  last["scene"] = scene->name();
  last["sides"] = std::move(sides);
  LastLevel() = std::move(last);
}

const bool kSidesWriter = engine::RegisterSummaryWriter(50, WriteSides);
const bool kLevelSides = engine::RegisterFrameHook(engine::FramePhase::SceneUnload, 0, KeepLevelSides);

}  // namespace
