// Collision world costs at district scale: 2,000 colliders spread over a
// 200 m square (houses, props, people), sight-range sphere scans, shots, and
// the trigger step with the armies walking.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "engine/physics/collision_world.h"

namespace {

using engine::ColliderDef;
using engine::ColliderHandle;
using engine::CollisionWorld;
using engine::ShapeType;

constexpr float kDistrict = 200.0f;  // [m] side of the square

// The index alone fixes shape, layer and user id, while the generator supplies positions, box
// sizes and yaw. For i = 14, 14 % 3 = 2 gives a capsule and 14 % 12 = 2 puts it on layer 2.
ColliderDef RandomCollider(std::mt19937& rng, int i) {
  std::uniform_real_distribution<float> pos(-kDistrict / 2, kDistrict / 2);
  std::uniform_real_distribution<float> size(0.5f, 6.0f);
  ColliderDef d;
  d.position = {pos(rng), 0, pos(rng)};
  d.layer = i % 12;
  d.userId = static_cast<uint64_t>(i);
  switch (i % 3) {
    case 0:
      d.shape.type = ShapeType::Box;
      d.shape.size = {size(rng), size(rng), size(rng)};
      // Reuses the position range as an angle in radians: 100 either way is about 16 turns, so the
      // yaw spreads round the whole circle.
      d.rotation = glm::angleAxis(pos(rng), glm::vec3(0, 1, 0));
      break;
    case 1:
      d.shape.type = ShapeType::Sphere;
      d.shape.radius = 0.5f;
      break;
    default:
      d.shape.type = ShapeType::Capsule;
      d.shape.radius = 0.5f;
      d.shape.height = 2;
      d.position.y = 1;
      break;
  }
  return d;
}

// The seed is fixed and one generator runs through the whole loop, so equal counts give equal
// worlds and the query benchmarks can be compared.
void FillDistrict(CollisionWorld& world, int count) {
  std::mt19937 rng(7);
  for (int i = 0; i < count; ++i) world.Add(RandomCollider(rng, i));
}

// A seed other than FillDistrict's keeps the points from retracing the collider positions. Callers
// ask for 1024, a power of two, because they wrap their index with & 1023.
std::vector<glm::vec3> QueryPoints(int count) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-kDistrict / 2, kDistrict / 2);
  std::vector<glm::vec3> points(count);
  for (auto& p : points) p = {pos(rng), 1, pos(rng)};
  return points;
}

void BM_OverlapSphereNoAlloc(benchmark::State& state) {
  CollisionWorld world;
  FillDistrict(world, 2000);
  auto points = QueryPoints(1024);
  std::array<ColliderHandle, 64> out{};
  const float radius = static_cast<float>(state.range(0));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The index goes from 1023 back to 0, since 1024 & 1023 is 0, so no random numbers are drawn
    // on the clock.
    int n = world.OverlapSphere(points[i++ & 1023], radius, out, 0x0f0u);
    hits += static_cast<size_t>(n);
    benchmark::DoNotOptimize(n);
  }
  state.counters["hits/query"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphereNoAlloc)->Arg(5)->Arg(10)->Arg(20);

void BM_OverlapSphereVector(benchmark::State& state) {
  CollisionWorld world;
  FillDistrict(world, 2000);
  auto points = QueryPoints(1024);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(world.OverlapSphere(points[i++ & 1023], 10.0f));
}
BENCHMARK(BM_OverlapSphereVector);

void BM_Raycast(benchmark::State& state) {
  CollisionWorld world;
  FillDistrict(world, 2000);
  auto points = QueryPoints(1024);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<glm::vec3> dirs(1024);
  for (auto& d : dirs) {
    float a = angle(rng);
    // cos and sin of one angle make a unit vector, and with y at 0 each ray stays level.
    d = {std::cos(a), 0, std::sin(a)};
  }
  const float length = static_cast<float>(state.range(0));
  engine::CastHit hit;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    size_t k = i++ & 1023;
    hits += world.Raycast(points[k], dirs[k], length, hit) ? 1 : 0;
  }
  state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(30)->Arg(100);

void BM_SphereCast(benchmark::State& state) {
  CollisionWorld world;
  FillDistrict(world, 2000);
  auto points = QueryPoints(1024);
  engine::CastHit hit;
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(world.SphereCast(points[i++ & 1023], 0.3f, {1, 0, 0}, 30, hit));
}
BENCHMARK(BM_SphereCast);

// 500 walking bodies (capsules) and 100 zones (purchase zones, bank zones,
// guard posts) in the district; every frame each body moves and the step runs.
void BM_TriggerStep(benchmark::State& state) {
  CollisionWorld world;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-kDistrict / 2, kDistrict / 2);
  for (int i = 0; i < 100; ++i) {
    ColliderDef d;
    // Odd indices become boxes and even ones spheres, 50 of each; size and radius are filled in
    // for both.
    d.shape.type = i % 2 ? ShapeType::Box : ShapeType::Sphere;
    d.shape.size = {6, 2, 6};
    d.shape.radius = 4;
    d.position = {pos(rng), 0, pos(rng)};
    d.isTrigger = true;
    world.Add(d);
  }
  std::vector<ColliderHandle> bodies;
  std::vector<glm::vec3> at, vel;
  std::uniform_real_distribution<float> speed(-0.1f, 0.1f);
  for (int i = 0; i < 500; ++i) {
    ColliderDef d;
    d.shape.type = ShapeType::Capsule;
    d.shape.radius = 0.5f;
    d.shape.height = 2;
    d.position = {pos(rng), 1, pos(rng)};
    d.body = static_cast<uint32_t>(i + 1);
    d.layer = 9;
    bodies.push_back(world.Add(d));
    at.push_back(d.position);
    vel.push_back({speed(rng), 0, speed(rng)});
  }
  const glm::quat identity(1, 0, 0, 0);
  size_t events = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      at[i] += vel[i];
      // The velocity flips only after the body has crossed the edge, so it overshoots by at most
      // one step, 0.1 m. At x = 99.95 with a velocity of 0.08 it reaches 100.03, turns, and is
      // back near 99.95 on the next frame.
      if (std::abs(at[i].x) > kDistrict / 2) vel[i].x = -vel[i].x;
      if (std::abs(at[i].z) > kDistrict / 2) vel[i].z = -vel[i].z;
      world.SetPose(bodies[i], at[i], identity);
    }
    // Runs after the pose loop, so one step sees the whole crowd moved.
    events += world.StepTriggers().size();
  }
  state.counters["events/step"] =
      static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

void BM_MoveCharacter(benchmark::State& state) {
  CollisionWorld world;
  FillDistrict(world, 2000);
  ColliderDef floor;
  floor.shape.size = {kDistrict, 1, kDistrict};
  // A slab 1 m thick centred at -0.5 has its top at y = 0, the height the character starts from.
  floor.position = {0, -0.5f, 0};
  world.Add(floor);
  engine::CharacterShape shape;
  shape.center = {0, 1, 0};
  shape.body = 1;
  glm::vec3 p(0.3f, 0, 0.3f);
  for (auto _ : state) {
    auto r = world.MoveCharacter(shape, p, {0.08f, 0, 0.05f});
    p = r.position;
    // Each move starts from the last result, so the walk drifts towards a corner. Going back to
    // the start beyond 90 m keeps it on the floor, which ends at 100 m; unhindered, at 0.08 a
    // call, x gets there after about 1,120 calls.
    if (std::abs(p.x) > 90 || std::abs(p.z) > 90) p = {0.3f, 0, 0.3f};
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_MoveCharacter);

}  // namespace
