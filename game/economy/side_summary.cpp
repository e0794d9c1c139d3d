/*
 * Builds the per-side part of the run summary from the live scene, and keeps two pieces of static
 * state that the scene itself can't supply. One is a running total of each wallet's income: a hook
 * lists the wallets on scene load and another compares balances at the end of a frame. The other
 * is a copy of the sides taken as a scene unloads, while its objects can still be read. The
 * summary writer then puts out that copy and the active scene's sides, each only when there is
 * something to show.
 */
#include "game/economy/side_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "game/ai/ai_char_movement.h"
#include "game/army/barracks.h"
#include "game/base/base_summary.h"
#include "game/base/defence.h"
#include "game/combat/health.h"
#include "game/economy/conquest.h"
#include "game/economy/money_manager.h"

namespace {

// What each wallet of the level has taken in, watched at the end of every
// frame. The wallets are listed once when the level is built.
struct Earnings {
  struct Wallet {
    engine::Ref<MoneyManager> wallet;
    // Starts as the balance at level load, so the money a side begins with is not counted as
    // earned.
    int last = 0;
    long long earned = 0;
  };
  std::vector<Wallet> wallets;
};

Earnings& LevelEarnings() {
  static Earnings e;
  return e;
}

TURF_STATIC_RESET({ LevelEarnings() = Earnings{}; });

void ListWallets(engine::Runtime& rt) {
  Earnings& e = LevelEarnings();
  // Cleared before the scene check, so a load without an active scene doesn't leave the previous
  // level's wallets listed.
  e.wallets.clear();
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  for (MoneyManager* w : scene->FindObjectsOfType<MoneyManager>(true))
    e.wallets.push_back({engine::Ref<MoneyManager>(w), w->CountOfMoney(), 0});
}

void WatchWallets(engine::Runtime&) {
  for (Earnings::Wallet& w : LevelEarnings().wallets) {
    const MoneyManager* wallet = w.wallet.get();
    if (!wallet) continue;
    const int now = wallet->CountOfMoney();
    // Balances of 100, 150, 120 and 130 on successive frames give 50 + 0 + 10 = 60 earned. Only
    // the net change of a frame is seen: 50 in and 30 out within one frame counts as 20.
    if (now > w.last) w.earned += now - w.last;
    w.last = now;
  }
}

long long EarnedBy(const MoneyManager* wallet) {
  for (const Earnings::Wallet& w : LevelEarnings().wallets)
    if (w.wallet.get() == wallet) return w.earned;
  // A wallet created after the level was loaded is not on the list and reports 0.
  return 0;
}

const bool kWalletList = engine::RegisterFrameHook(engine::FramePhase::SceneLoaded, 0, ListWallets);
const bool kWalletWatch = engine::RegisterFrameHook(engine::FramePhase::EndOfFrame, 0, WatchWallets);

}  // namespace

nlohmann::ordered_json DescribeSides(engine::Scene& scene) {
  nlohmann::ordered_json sides = nlohmann::ordered_json::array();
  std::vector<MoneyManager*> wallets = scene.FindObjectsOfType<MoneyManager>(true);
  // FindObjectsOfType's order is not relied on; sorting by id keeps the output comparable between
  // runs. Wallets that share an id may come out in either order.
  std::sort(wallets.begin(), wallets.end(), [](auto* x, auto* y) { return x->ID() < y->ID(); });
  const std::vector<UnitsPurchaseController*> allBarracks =
      scene.FindObjectsOfType<UnitsPurchaseController>(true);
  const std::vector<ConquerBuildingController*> buildings =
      scene.FindObjectsOfType<ConquerBuildingController>(true);
  const std::vector<ConquerSniperPostController*> posts =
      scene.FindObjectsOfType<ConquerSniperPostController>(true);
  const std::vector<AICharMovement*> rivals = scene.FindObjectsOfType<AICharMovement>(true);
  for (MoneyManager* w : wallets) {
    nlohmann::ordered_json side;
    side["id"] = w->ID();
    side["money"] = w->CountOfMoney();
    side["metal"] = w->CountOfMetal();
    int soldiers = 0;
    int barracksHealth = 0;
    for (UnitsPurchaseController* b : allBarracks) {
      if (b->ID() != w->ID()) continue;
      // Both lists may hold empty references, which are skipped, so their sizes can't stand in for
      // the head count.
      for (auto& s : b->army) soldiers += s ? 1 : 0;
      for (auto& s : b->armyInComand) soldiers += s ? 1 : 0;
      // Soldiers add up over all barracks with this id, but health is overwritten by the last one
      // that still has a building with Health. Without such a building it stays 0, and a negative
      // value is written as 0.
      if (engine::GameObject* building = b->barracks.get())
        if (Health* h = building->GetComponent<Health>())
          barracksHealth = std::max(0, h->HealthPoints());
    }
    side["soldiers"] = soldiers;
    side["barracks_health"] = barracksHealth;
    int banks = 0;
    for (const ConquerBuildingController* b : buildings)
      banks += b->IsConquered() && b->ID() == w->ID() ? 1 : 0;
    side["banks_owned"] = banks;
    int held = 0;
    for (const ConquerSniperPostController* p : posts)
      held += p->IsConquered() && p->ID() == w->ID() ? 1 : 0;
    side["posts_owned"] = held;
    // Set before the search so that the key is present, as null, even when no rival AI has this
    // id.
    side["ai_state"] = nullptr;
    for (const AICharMovement* ai : rivals)
      if (ai->TeamID() == w->ID()) side["ai_state"] = AICharMovement::StateName(ai->CurrentState());
    side["money_earned"] = EarnedBy(w);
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
  // Written before the early returns below, so a run that ends in a scene without wallets still
  // reports the level it left.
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
  // Leaving a scene without wallets keeps the earlier record instead of replacing it with an empty
  // one.
  if (sides.empty()) return;
  nlohmann::ordered_json last;
  last["build_index"] = scene->buildIndex();
  last["scene"] = scene->name();
  last["sides"] = std::move(sides);
  LastLevel() = std::move(last);
}

const bool kSidesWriter = engine::RegisterSummaryWriter(50, WriteSides);
// Must run before the next scene's load hook lists the wallets afresh, because DescribeSides still
// takes this level's earnings from that list.
const bool kLevelSides = engine::RegisterFrameHook(engine::FramePhase::SceneUnload, 0, KeepLevelSides);

}  // namespace
