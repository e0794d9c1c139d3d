// The first district at play size, headless at 1/60 s: a frame of the whole
// game (logic, physics, navigation) with both sides' armies out with their
// leaders; a four-side stress district built from the same templates; and
// the peak memory of the level once it has been played for a while.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/army/barracks.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/team_defining.h"
#include "game/economy/money_manager.h"
#include "game/economy/side_summary.h"
#include "tests/game/level/level_world.h"

namespace {

using engine::Vec3;
using level_test::LevelWorld;

constexpr const char* kRivalBase = "templates/game/rival_base.json";
constexpr int kMeasuredFrames = 600;  // 10 s of game time per figure

// Where the stress district puts rival sides 2 and 3: the middle roads' west
// and east ends, facing the centre.
struct ExtraBase {
  int team;
  Vec3 position;
  float yaw;
};
constexpr ExtraBase kExtraBases[] = {{2, {-50, 0, 0}, 90}, {3, {50, 0, 0}, -90}};

// Copies of the rival base for sides 2 and 3, placed before the bake so that
// their buildings are obstacles on the navigation mesh.
void AddRivalBases(engine::Scene& scene, engine::AssetDatabase& db) {
  engine::LoadContext ctx(kRivalBase, &db);
  auto tmpl = db.LoadTemplate(kRivalBase, ctx);
  engine::GameObject* proto = tmpl ? tmpl->root() : nullptr;
  auto* team = proto ? proto->GetComponent<TeamDefining>() : nullptr;
  if (!team) {
    engine::LogError("BENCH: " + std::string(kRivalBase) + " has no TeamDefining at its root");
    return;
  }
  engine::GameObject* parent = engine::GameObject::CreateIn(&scene, "StressBases");
  const int shipped = team->teamID;
  for (const ExtraBase& b : kExtraBases) {
    team->teamID = b.team;  // the copy takes its side from its own field when it wakes
    engine::Instantiate(proto, b.position, engine::math::Euler(0, b.yaw, 0), parent->transform());
  }
  team->teamID = shipped;
}

// Gives the side `n` soldiers out with its leader: copies of its soldier
// template at the barracks, joined to him as the joining zone does, with
// extra formation slots where the leader has too few.
bool RaiseArmy(UnitsPurchaseController& barracks, int n) {
  MoneyManager* wallet = barracks._moneyManager.get();
  engine::GameObject* leader = wallet ? wallet->gameObject() : nullptr;
  auto* body = leader ? leader->GetComponent<engine::Collider>() : nullptr;
  const int id = barracks.ID();
  if (!body || id < 0 || static_cast<size_t>(id) >= barracks.units.size()) return false;
  engine::Transform* slots = leader->transform();
  if (!barracks.BusyPointCheckers().empty() && barracks.BusyPointCheckers()[0])
    slots = barracks.BusyPointCheckers()[0]->transform()->parent();
  for (int k = static_cast<int>(barracks.BusyPointCheckers().size()); k < n; ++k) {
    auto* slot = engine::GameObject::Create("Slot", slots);
    const float angle = glm::radians(360.0f * static_cast<float>(k) / static_cast<float>(n));
    slot->transform()->SetLocalPosition({4.5f * std::cos(angle), 0, 4.5f * std::sin(angle)});
    barracks.BusyPointCheckers().emplace_back(slot->AddComponent<BusyPointChecker>());
  }
  const engine::GameObject* spawn = barracks.spawnPoint.get();
  const Vec3 at = spawn ? spawn->transform()->position() : leader->transform()->position();
  engine::Transform* home = barracks.armyOnBase ? barracks.armyOnBase->transform() : nullptr;
  for (int k = 0; k < n; ++k) {
    const Vec3 offset(static_cast<float>(k % 6) - 2.5f, 0, static_cast<float>(k / 6) * 0.8f);
    engine::GameObject* s = engine::Instantiate(barracks.units[static_cast<size_t>(id)],
                                                at + offset, engine::math::Identity(), home);
    if (!s) return false;
    barracks.army.emplace_back(s);
    ++barracks.currentNumberOfUnits;
  }
  barracks.JoinUnitToArmy(body);
  return true;
}

int Soldiers(engine::Scene& scene) {
  int n = 0;
  for (const auto& side : DescribeSides(scene)) n += side["soldiers"].get<int>();
  return n;
}

// The level on play, with `perSide` soldiers out with each side's leader.
bool StartArmies(LevelWorld& world, int perSide, int expectedSides, benchmark::State& state) {
  if (!world.Load()) {
    state.SkipWithError("the level scene did not load");
    return false;
  }
  world.rt().StepFrames(5);
  if (!world.Press("PlayButton")) {
    state.SkipWithError("no play button on the level's menu");
    return false;
  }
  world.rt().StepFrames(5);
  auto all = world.rt().activeScene()->FindObjectsOfType<UnitsPurchaseController>();
  // One barracks per side, numbered 0.. in turn (the copies took their own sides).
  std::set<int> ids;
  for (UnitsPurchaseController* b : all) ids.insert(b->ID());
  if (static_cast<int>(all.size()) != expectedSides ||
      static_cast<int>(ids.size()) != expectedSides || *ids.rbegin() != expectedSides - 1) {
    state.SkipWithError("unexpected sides in the district");
    return false;
  }
  for (UnitsPurchaseController* b : all)
    if (!RaiseArmy(*b, perSide)) {
      state.SkipWithError("a side's army could not be raised");
      return false;
    }
  world.rt().StepFrames(30);  // the armies form up
  return true;
}

void RunFrames(LevelWorld& world, benchmark::State& state) {
  engine::Scene& scene = *world.rt().activeScene();
  state.counters["soldiers_start"] = Soldiers(scene);
  for (auto _ : state) world.rt().Step();
  state.counters["soldiers_end"] = Soldiers(scene);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  if (UIManager::currentState != GameState::Game) state.SkipWithError("the level ended early");
}

// (a) The shipped district, both sides with `range(0)` soldiers each.
void BM_LevelFrameTwoSides(benchmark::State& state) {
  engine::LogCapture quiet;
  LevelWorld world;
  if (!StartArmies(world, static_cast<int>(state.range(0)), 2, state)) return;
  RunFrames(world, state);
}
BENCHMARK(BM_LevelFrameTwoSides)
    ->Arg(0)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// (b) The stress district: three rival bases and the player's, `range(0)` each.
void BM_LevelFrameFourSides(benchmark::State& state) {
  engine::LogCapture quiet;
  LevelWorld world;
  world.extra = [&world](engine::Scene& scene, int index) {
    if (index == level_test::kLevel1Index) AddRivalBases(scene, world.db());
  };
  if (!StartArmies(world, static_cast<int>(state.range(0)), 4, state)) return;
  RunFrames(world, state);
}
BENCHMARK(BM_LevelFrameFourSides)
    ->Arg(15)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Kilobytes from a "Vm...:" line of /proc/self/status, or -1.
double StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return -1;
}

// (c) Peak memory of the level: loaded, played a minute with 30 soldiers a
// side. The high-water mark is reset first (where the kernel allows it) so the
// figure is the level's, not that of the benchmarks before it.
void BM_LevelPeakMemory(benchmark::State& state) {
  const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
  for (auto _ : state) {
    engine::LogCapture quiet;
    LevelWorld world;
    if (!StartArmies(world, 30, 2, state)) return;
    world.rt().StepFrames(60 * 60);
  }
  state.counters["VmHWM_MB"] = StatusKb("VmHWM") / 1024.0;
  state.counters["VmRSS_MB"] = StatusKb("VmRSS") / 1024.0;
  state.counters["hwm_reset"] = reset ? 1 : 0;
}
BENCHMARK(BM_LevelPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
