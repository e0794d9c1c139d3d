// Armies that fight: each side's leader is held at a meeting point in the
// middle of the district, a few metres from the others, so that the soldiers
// in formation around him are in range of the rival soldiers and shoot. Nobody
// dies while measuring (health is topped up), so every frame is a full battle.
// Two and four sides, 30, 60 and 120 soldiers a side; "per_soldier" (frame
// time over soldiers on the field) is the figure for near-linear cost.
//
// Also here: a crowd step of 500 agents in formation behind walking leaders,
// and a lookup by type among 5,000 objects.
#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

#include "bench/district_armies.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/nav/crowd.h"
#include "engine/nav/nav_mesh.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"

namespace {

using namespace district_bench;

constexpr int kTopUp = 1 << 28;  // health no battle of 10 s gets through

struct Side {
  engine::Ref<engine::GameObject> leader;
  Vec3 post;
};

// Each side's leader and his place at the meeting point: a ring of 7 m round
// the middle of the district.
std::vector<Side> MeetingPoints(engine::Scene& scene) {
  std::vector<Side> sides;
  auto barracks = scene.FindObjectsOfType<UnitsPurchaseController>();
  for (UnitsPurchaseController* b : barracks) {
    MoneyManager* wallet = b->_moneyManager.get();
    if (!wallet) continue;
    const float angle = glm::radians(360.0f * static_cast<float>(b->ID()) /
                                     static_cast<float>(barracks.size()));
    sides.push_back({wallet->gameObject(), Vec3(7.0f * std::sin(angle), 0, -7.0f * std::cos(angle))});
  }
  return sides;
}

void HoldAndHeal(engine::Scene& scene, const std::vector<Side>& sides) {
  for (const Side& s : sides)
    if (engine::GameObject* g = s.leader.get()) g->transform()->SetPosition(s.post);
  for (Health* h : scene.FindObjectsOfType<Health>()) h->SetHealthPoints(kTopUp);
}

void Battle(benchmark::State& state, int sideCount) {
  engine::LogCapture quiet;
  LevelWorld world;
  if (sideCount == 4)
    world.extra = [&world](engine::Scene& scene, int index) {
      if (index == level_test::kLevel1Index) AddRivalBases(scene, world.db());
    };
  const int perSide = static_cast<int>(state.range(0));
  if (!StartArmies(world, perSide, sideCount, state)) return;
  engine::Scene& scene = *world.rt().activeScene();
  const std::vector<Side> sides = MeetingPoints(scene);
  // The armies run to the meeting point and close in.
  for (int f = 0; f < 60 * 8; ++f) {
    HoldAndHeal(scene, sides);
    world.rt().Step();
  }
  const int soldiers = Soldiers(scene);
  state.counters["soldiers"] = soldiers;
  state.counters["fighting_start"] = Fighting(scene);
  int frame = 0;
  for (auto _ : state) {
    // Cheap next to the frame: a handful of writes and one indexed lookup.
    if (++frame % 30 == 0) HoldAndHeal(scene, sides);
    world.rt().Step();
  }
  state.counters["fighting_end"] = Fighting(scene);
  // Seconds of a frame per soldier on the field.
  state.counters["per_soldier"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * std::max(1, soldiers),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (UIManager::currentState != GameState::Game) state.SkipWithError("the level ended early");
}

void BM_BattleTwoSides(benchmark::State& state) { Battle(state, 2); }
BENCHMARK(BM_BattleTwoSides)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_BattleFourSides(benchmark::State& state) { Battle(state, 4); }
BENCHMARK(BM_BattleFourSides)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// 500 agents in 20 squads of 25, each agent re-aimed every frame at its slot
// behind a leader who walks a loop: the crowd step soldiers in formation cost.
void BM_NavCrowdStepFormations(benchmark::State& state) {
  engine::NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {120, 120}});
  engine::NavSettings settings;
  engine::LoadNavSettings(std::string(TURF_SOURCE_DIR) + "/assets/navigation.json", &settings);
  engine::NavMesh mesh;
  if (mesh.Bake(g, settings, "field") != engine::NavStatus::Ok) {
    state.SkipWithError("bake failed");
    return;
  }
  engine::Crowd crowd;
  crowd.Init(mesh);
  constexpr int kSquads = 20, kPerSquad = 25;
  std::vector<Vec3> centres;
  std::vector<engine::CrowdAgentId> ids;
  std::vector<Vec3> offsets;
  for (int s = 0; s < kSquads; ++s) {
    centres.emplace_back(-45.0f + static_cast<float>(s % 5) * 22.0f, 0,
                         -40.0f + static_cast<float>(s / 5) * 26.0f);
    for (int k = 0; k < kPerSquad; ++k) {
      Vec3 off(static_cast<float>(k % 5) * 1.4f - 2.8f, 0, static_cast<float>(k / 5) * 1.4f - 2.8f);
      offsets.push_back(off);
      ids.push_back(crowd.Add(centres.back() + off, engine::CrowdAgentParams{.speed = 5}));
    }
  }
  float t = 0;
  auto order = [&] {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < ids.size(); ++i) {
      const Vec3 c = centres[i / kPerSquad];
      const Vec3 leader = c + Vec3(6.0f * std::cos(t * 0.5f), 0, 6.0f * std::sin(t * 0.5f));
      crowd.SetDestination(ids[i], leader + offsets[i]);
    }
  };
  for (int i = 0; i < 120; ++i) {
    order();
    crowd.Update(1.0f / 60.0f);
  }
  for (auto _ : state) {
    order();
    crowd.Update(1.0f / 60.0f);
  }
  state.counters["agents"] = static_cast<double>(crowd.AgentCount());
}
BENCHMARK(BM_NavCrowdStepFormations)->Unit(benchmark::kMicrosecond);

struct Common : engine::Behaviour {};
struct Rare : engine::Behaviour {};

// FindObjectOfType / FindObjectsOfType among 5,000 objects with three
// components each, for a type that 5 of them carry and for its base class.
void BM_FindByTypeAmong5000(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Runtime rt;
  std::vector<engine::GameObject*> roots;
  for (int i = 0; i < 5000; ++i) {
    engine::GameObject* parent = i % 10 == 0 || roots.empty() ? nullptr : roots.back()->transform()->gameObject();
    engine::GameObject* g = engine::GameObject::Create("o", parent ? parent->transform() : nullptr);
    if (!parent) roots.push_back(g);
    g->AddComponent<Common>();
    g->AddComponent<Common>();
    if (i % 1000 == 999) g->AddComponent<Rare>();
  }
  rt.Step();
  std::vector<Rare*> found;
  for (auto _ : state) {
    found.clear();
    rt.activeScene()->FindObjectsOfType(found);
    benchmark::DoNotOptimize(found.data());
    benchmark::DoNotOptimize(engine::FindObjectOfType<Rare>());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindByTypeAmong5000)->Unit(benchmark::kMicrosecond);

}  // namespace
