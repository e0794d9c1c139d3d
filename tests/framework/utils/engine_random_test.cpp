/*
 * Checks random helpers that draw from the engine's shared generator, which is why each test calls
 * engine::Random::InitState before relying on a sequence. Picks are checked for repeatability and
 * coverage, removal for taking out the item it returns, and colours for their range and alpha.
 */
#include "framework/utils/engine_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Template::Scripts::Extensions::EngineRandom;
using Template::Scripts::Extensions::GetRandomItem;
using Template::Scripts::Extensions::MakeRandomColor;
using Template::Scripts::Extensions::RemoveRandomItem;

namespace {

TEST(EngineRandom, PicksFollowTheEngineSeed) {
  const std::vector<int> items{10, 20, 30, 40, 50, 60, 70};
  // Reseeds on each call, so two calls with the same seed start from the same generator state.
  auto draw = [&](uint64_t seed) {
    engine::Random::InitState(seed);
    std::vector<int> picks;
    for (int i = 0; i < 64; ++i) picks.push_back(GetRandomItem(items));
    return picks;
  };
  std::vector<int> first = draw(42);
  EXPECT_EQ(draw(42), first);
  EXPECT_NE(draw(43), first);
  // Every index is reachable, nothing outside the list is returned.
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // items is ascending and free of duplicates, so it equals the sorted distinct picks only if all
  // seven values came up.
  EXPECT_EQ(sorted, items);
  EXPECT_EQ(GetRandomItem(std::vector<int>{}), 0);
}

TEST(EngineRandom, RemoveRandomItemEmptiesTheListOnePickAtATime) {
  engine::Random::InitState(7);
  std::vector<std::string> bag{"a", "b", "c", "d"};
  std::vector<std::string> taken;
  while (!bag.empty()) {
    size_t before = bag.size();
    std::string item = RemoveRandomItem(bag);
    EXPECT_EQ(bag.size(), before - 1);
    // The letters are distinct, so finding no copy left proves that the returned element is the
    // one erased.
    EXPECT_EQ(std::find(bag.begin(), bag.end(), item), bag.end());
    taken.push_back(item);
  }
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(RemoveRandomItem(bag), "");
}

TEST(EngineRandom, RandomColourIsClampedOpaqueAndSeeded) {
  engine::Random::InitState(5);
  engine::Color first = MakeRandomColor(engine::Color{0, 0, 0, 0}, 0.3f);
  for (int i = 0; i < 100; ++i) {
    engine::Color c = MakeRandomColor(engine::Color{}, 0.3f);
    for (float ch : {c.r, c.g, c.b}) {
      EXPECT_GE(ch, 0.3f);
      EXPECT_LE(ch, 1.0f);
    }
    EXPECT_EQ(c.a, 1.0f);
  }
  engine::Random::InitState(5);
  // White input after the same seed gives the same colour as clear black did, so these inputs
  // don't influence the draw.
  EXPECT_EQ(MakeRandomColor(engine::Color{1, 1, 1, 1}, 0.3f), first);
}

}  // namespace
