/*
 * Follows the level being played and turns it into a JSON record of money, soldiers and purchases
 * per side, added to the run summary under "timeline". Frame hooks drive it: a scene load opens a
 * record, the end of each frame feeds it, and an unload or the next load closes it into the
 * finished list. Within a frame the wallets are read first, because that step creates the sides
 * which the purchase check and the samples then go through. All state sits in one static object,
 * and nothing is recorded until the timeline is enabled.
 */
#include "app/level_timeline.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "game/army/barracks.h"
#include "game/base/base_summary.h"
#include "game/economy/money_manager.h"

namespace {

constexpr double kStep = 5;  ///< [s] of game time between two samples
// Purchases are looked for ten times a game second: their times are that close.
constexpr int kPurchaseFrames = 6;

double Round2(double v) { return std::round(v * 100) / 100; }

// What a side has bought, as far as the timeline tells purchases apart.
struct Holdings {
  std::map<std::string, int> levels;  // "tower" 0/1, "capacity" rank, "weapon_lvl" ...
};

struct SideSeries {
  int id = 0;
  long long earned = 0;
  // Runs parallel to the level's `t`, as do `money` and `soldiers`: entry i belongs to sample time
  // t[i].
  std::vector<long long> earnedAt;
  std::vector<int> money, soldiers;
  Holdings held;
  bool heldKnown = false;
};

struct TrackedWallet {
  engine::Ref<MoneyManager> wallet;
  int last = 0;
};

struct LevelRecord {
  int buildIndex = -1;
  std::string scene;
  double loadedAt = 0;  ///< [s] game time at the load
  double nextSample = 0;
  // Below zero means it has not happened yet, and is written out as null.
  double playStarted = -1, ended = -1;
  std::string result;
  std::vector<double> t;
  std::map<int, SideSeries> sides;
  nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
  std::vector<TrackedWallet> wallets;
  // Both scratch lists are refilled before use, so their raw pointers are never carried into a
  // later frame.
  std::vector<MoneyManager*> scratch;
  std::vector<UnitsPurchaseController*> barracksScratch;
};

struct Timeline {
  bool enabled = false;
  bool active = false;  // a level is being followed
  LevelRecord level;
  nlohmann::ordered_json done = nlohmann::ordered_json::array();
};

Timeline& T() {
  static Timeline t;
  return t;
}

double LevelTime(const LevelRecord& l) { return engine::Time::timeAsDouble() - l.loadedAt; }

SideSeries& Side(LevelRecord& l, int id) {
  SideSeries& s = l.sides[id];
  s.id = id;
  return s;
}

// Sums the rises between frames and ignores the falls, so spending does not reduce income: 100,
// 130, 90, 100 counts 30 + 10 = 40 earned. A gain and a larger payment within one frame show up
// only as a fall and count nothing.
void CountEarnings(engine::Scene& scene, LevelRecord& l) {
  l.scratch.clear();
  scene.FindObjectsOfType(l.scratch, true);
  for (MoneyManager* w : l.scratch) {
    TrackedWallet* tracked = nullptr;
    for (auto& t : l.wallets)
      if (t.wallet.get() == w) tracked = &t;
    if (!tracked) {
      // A wallet's first money is its start, not income.
      l.wallets.push_back({engine::Ref<MoneyManager>(w), w->CountOfMoney()});
      // Creates the side even though it has earned nothing yet; a side without a wallet never
      // enters the timeline.
      Side(l, w->ID());
      continue;
    }
    const int now = w->CountOfMoney();
    if (now > tracked->last) Side(l, w->ID()).earned += now - tracked->last;
    tracked->last = now;
  }
}

// Adds one entry to every series of every side, stamped with the nominal time `at` rather than the
// current one.
void Sample(engine::Scene& scene, LevelRecord& l, double at) {
  l.t.push_back(Round2(at));
  l.barracksScratch.clear();
  scene.FindObjectsOfType(l.barracksScratch, true);
  for (auto& [id, s] : l.sides) {
    int money = 0;
    for (auto& w : l.wallets)
      if (w.wallet && w.wallet->ID() == id) money += w.wallet->CountOfMoney();
    int soldiers = 0;
    for (UnitsPurchaseController* b : l.barracksScratch) {
      if (b->ID() != id) continue;
      for (const auto* list : {&b->army, &b->armyInComand})
        for (const auto& u : *list) soldiers += u ? 1 : 0;
    }
    // A side first seen late gets zeros for the samples before it.
    s.earnedAt.resize(l.t.size() - 1, 0);
    // `t` already holds the new time, hence the minus one: a side first seen at the third sample
    // gets two zeros and then its own value.
    s.money.resize(l.t.size() - 1, 0);
    s.soldiers.resize(l.t.size() - 1, 0);
    s.earnedAt.push_back(s.earned);
    s.money.push_back(money);
    s.soldiers.push_back(soldiers);
  }
}

// Reads the barracks list that LookForPurchases has just filled, so it must be called after that.
Holdings Describe(engine::Scene& scene, LevelRecord& l, int side) {
  Holdings h;
  const nlohmann::ordered_json base = DescribeBase(scene, side);
  for (const char* building : {"tower", "mortar", "garage", "workshop"})
    h.levels[building] = base.value(building, false) ? 1 : 0;
  h.levels["weapon_lvl"] = base.value("weapon_lvl", 0);
  h.levels["unit_lvl"] = base.value("unit_lvl", 0);
  int capacity = 0;
  for (UnitsPurchaseController* b : l.barracksScratch)
    if (b->ID() == side) capacity = b->UpgradeCountTime();
  h.levels["capacity"] = capacity;
  return h;
}

// Compares each side's holdings with those of the previous look and logs what rose. The first look
// at a side only sets the baseline, so what it starts with is not a purchase. A jump from rank 1
// to 3 between two looks gives a single entry with level 3.
void LookForPurchases(engine::Scene& scene, LevelRecord& l) {
  l.barracksScratch.clear();
  scene.FindObjectsOfType(l.barracksScratch, true);
  const double at = Round2(LevelTime(l));
  for (auto& [id, s] : l.sides) {
    Holdings now = Describe(scene, l, id);
    if (s.heldKnown) {
      for (const auto& [what, level] : now.levels) {
        const int was = s.held.levels[what];
        if (level <= was) continue;
        nlohmann::ordered_json p;
        p["t"] = at;
        p["side"] = id;
        p["what"] = what;
        p["level"] = level;
        l.purchases.push_back(std::move(p));
      }
    }
    s.held = std::move(now);
    s.heldKnown = true;
  }
}

nlohmann::ordered_json Describe(const LevelRecord& l) {
  nlohmann::ordered_json j;
  j["build_index"] = l.buildIndex;
  j["scene"] = l.scene;
  j["step"] = kStep;
  j["play_started"] = l.playStarted >= 0 ? nlohmann::ordered_json(Round2(l.playStarted)) : nullptr;
  j["result"] =
      l.result.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(l.result);
  j["ended"] = l.ended >= 0 ? nlohmann::ordered_json(Round2(l.ended)) : nullptr;
  j["t"] = l.t;
  nlohmann::ordered_json sides = nlohmann::ordered_json::array();
  for (const auto& [id, s] : l.sides) {
    nlohmann::ordered_json side;
    side["id"] = id;
    side["money_earned"] = s.earnedAt;
    side["money"] = s.money;
    side["soldiers"] = s.soldiers;
    sides.push_back(std::move(side));
  }
  j["sides"] = std::move(sides);
  j["purchases"] = l.purchases;
  return j;
}

// Does nothing when no level is open, so the unload hook and the next load may both call it. The
// record is reset here, which lets OnLoaded fill in only a few fields.
void Close(Timeline& t) {
  if (!t.active) return;
  t.active = false;
  if (!t.level.sides.empty()) t.done.push_back(Describe(t.level));
  t.level = LevelRecord{};
}

void OnLoaded(engine::Runtime& rt) {
  Timeline& t = T();
  if (!t.enabled) return;
  Close(t);
  engine::Scene* scene = rt.activeScene();
  if (!scene || scene->buildIndex() < kFirstLevelBuildIndex) return;
  t.active = true;
  t.level.buildIndex = scene->buildIndex();
  t.level.scene = scene->name();
  t.level.loadedAt = engine::Time::timeAsDouble();
}

void OnFrame(engine::Runtime& rt) {
  Timeline& t = T();
  if (!t.enabled || !t.active) return;
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  LevelRecord& l = t.level;
  const double now = LevelTime(l);
  const GameState state = UIManager::currentState;
  if (state == GameState::Game && l.playStarted < 0) l.playStarted = now;
  // Only the first end state counts; sampling itself goes on until the scene is unloaded.
  if (l.result.empty() && (state == GameState::LevelComplete || state == GameState::LevelFailed)) {
    l.result = state == GameState::LevelComplete ? "won" : "lost";
    l.ended = now;
  }
  CountEarnings(*scene, l);
  if (engine::Time::frameCount() % kPurchaseFrames == 0) LookForPurchases(*scene, l);
  // A long frame catches up on missed samples: with 5 due and the time at 11, entries for 5 and 10
  // are written, both with the present values, and 15 is next.
  while (now >= l.nextSample) {
    Sample(*scene, l, l.nextSample);
    l.nextSample += kStep;
  }
}

// After the end of frame's scene load: a level loaded this frame is followed from its first frame.
const bool kLoadHook = engine::RegisterFrameHook(engine::FramePhase::SceneLoaded, 200, OnLoaded);
const bool kUnloadHook = engine::RegisterFrameHook(engine::FramePhase::SceneUnload, 200,
                                                   [](engine::Runtime&) { Close(T()); });
const bool kFrameHook = engine::RegisterFrameHook(engine::FramePhase::EndOfFrame, 200, OnFrame);

const bool kSummary =
    engine::RegisterSummaryWriter(320, [](engine::Runtime&, nlohmann::ordered_json& summary) {
      const Timeline& t = T();
      if (!t.enabled) return;
      nlohmann::ordered_json all = t.done;
      // A level still open is added to the copy only, so writing the summary leaves the recording
      // untouched.
      if (t.active && !t.level.sides.empty()) all.push_back(Describe(t.level));
      summary["timeline"] = std::move(all);
    });

}  // namespace

// Discards anything recorded so far. Call it before the level loads, since a load that happens
// while disabled opens no record.
void EnableLevelTimeline() {
  T() = Timeline{};
  T().enabled = true;
}
