/*
 * Checks list helpers for moving, random picking, shuffling, sorting and filling a queue. Move,
 * RemoveRandomItem, ShuffleList and ToQueue change the container they are given, while the sorts
 * return a new list, and the tests compare accordingly. Random draws come from locally seeded
 * generators, except in a one-item shuffle whose result can't depend on the draw.
 */
#include "framework/utils/list_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>

using Template::Scripts::Extensions::ListExtensions;

namespace {

struct MoveCase {
  size_t oldIndex;
  // Counted in the list as it is before the removal, so 5, one past the last of five elements, is
  // valid and means the end.
  size_t newIndex;
  std::string expected;
  bool moved;
};

std::string Join(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

TEST(ListExtensionsMove, ByIndexLandsBeforeTheTarget) {
  // Taking out an element before the target shifts the target down by one: 2 to 3 lands back at 2,
  // so the order stays yet the call reports true. Moving towards the front needs no shift, so 3 to
  // 1 puts d at index 1.
  const MoveCase cases[] = {
      {0, 2, "bacde", true},  // removed first, so it lands at newIndex - 1
      {0, 5, "bcdea", true},  // to the end
      {3, 1, "adbce", true},  {4, 0, "eabcd", true},  {2, 2, "abcde", true},
      {2, 3, "abcde", true},  {5, 0, "abcde", false},  // no such element
      {0, 6, "abcde", false},                          // past the end
  };
  for (const auto& c : cases) {
    std::vector<char> list{'a', 'b', 'c', 'd', 'e'};
    EXPECT_EQ(ListExtensions::Move(list, c.oldIndex, c.newIndex), c.moved);
    EXPECT_EQ(Join(list), c.expected) << c.oldIndex << " -> " << c.newIndex;
  }
}

TEST(ListExtensionsMove, ByItemUsesItsFirstIndex) {
  std::vector<char> list{'a', 'b', 'c', 'b'};
  // b sits at 1 and 3. Moving the first gives bacb; moving the last would give babc.
  EXPECT_TRUE(ListExtensions::Move(list, 'b', 0));
  EXPECT_EQ(Join(list), "bacb");
  EXPECT_FALSE(ListExtensions::Move(list, 'z', 0));
  EXPECT_EQ(Join(list), "bacb");
}

TEST(ListExtensionsRandom, IndexIsUniformAndInRange) {
  std::mt19937 rng(1234);
  std::vector<int> hits(7, 0);
  constexpr int kDraws = 70000;
  for (int i = 0; i < kDraws; ++i) ++hits[ListExtensions::RandomIndex(hits.size(), rng)];
  for (int h : hits) {
    // 70000 draws over 7 slots average 10000, so the counts must lie between 9000 and 11000. That
    // is about ten standard deviations either way, and a failure points to real bias.
    EXPECT_GT(h, kDraws / 7 * 9 / 10);
    EXPECT_LT(h, kDraws / 7 * 11 / 10);
  }
}

TEST(ListExtensionsRandom, PickAndRemove) {
  std::mt19937 rng(7);
  std::vector<int> empty;
  // With nothing to pick, both calls return a default value, which is 0 for int.
  EXPECT_EQ(ListExtensions::GetRandomItem(empty, rng), 0);
  EXPECT_EQ(ListExtensions::RemoveRandomItem(empty, rng), 0);

  std::vector<int> list{10, 20, 30, 40};
  std::vector<int> removed;
  while (!list.empty()) {
    int item = ListExtensions::GetRandomItem(list, rng);
    EXPECT_NE(std::find(list.begin(), list.end(), item), list.end());
    // Only this call shrinks the list; the pick above leaves it alone. Without the removal the
    // loop would not end.
    removed.push_back(ListExtensions::RemoveRandomItem(list, rng));
  }
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{10, 20, 30, 40}));
}

TEST(ListExtensionsShuffle, PermutesAndFollowsTheSeed) {
  std::vector<int> original(50);
  std::iota(original.begin(), original.end(), 0);
  auto a = original;
  auto b = original;
  // Two generators in the same state, because a shared one would have advanced during the first
  // shuffle.
  std::mt19937 rngA(99), rngB(99);
  ListExtensions::ShuffleList(a, rngA);
  ListExtensions::ShuffleList(b, rngB);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, original);
  // Sorting back to the original shows that no element was lost or doubled.
  std::sort(a.begin(), a.end());
  EXPECT_EQ(a, original);

  std::vector<int> one{5};
  ListExtensions::ShuffleList(one);
  EXPECT_EQ(one, std::vector<int>{5});
}

TEST(ListExtensionsShuffle, EveryOrderOfThreeAppears) {
  // Fisher-Yates from the back gives all 6 orders evenly.
  std::mt19937 rng(5);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{1, 2, 3};
    ListExtensions::ShuffleList(v, rng);
    ++seen[v];
  }
  ASSERT_EQ(seen.size(), 6u);
  // 6000 shuffles over 6 orders average 1000, with a standard deviation near 29, so 150 leaves
  // about five of them.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(ListExtensionsSort, StableByKey) {
  // Two entries share x = 2 and two share y = 5, so these sorts must keep the tied entries in
  // input order.
  std::vector<glm::vec3> list{{2, 0, 9}, {1, 5, 1}, {2, 1, 0}, {0, 5, 3}};
  auto byX = ListExtensions::SortListV3X(list);
  EXPECT_EQ(byX, (std::vector<glm::vec3>{{0, 5, 3}, {1, 5, 1}, {2, 0, 9}, {2, 1, 0}}));
  auto byY = ListExtensions::SortListV3Y(list);
  EXPECT_EQ(byY, (std::vector<glm::vec3>{{2, 0, 9}, {2, 1, 0}, {1, 5, 1}, {0, 5, 3}}));
  auto byZ = ListExtensions::SortListV3Z(list);
  EXPECT_EQ(byZ, (std::vector<glm::vec3>{{2, 1, 0}, {1, 5, 1}, {0, 5, 3}, {2, 0, 9}}));
  EXPECT_EQ(list[0], glm::vec3(2, 0, 9));  // a new list; the input stays

  struct Named {
    std::string name;
    glm::vec3 pos;
  };
  // Distances from the origin are 10, 2, 1 and 2. The ties lie on different axes, so only their
  // input order can put tieA first.
  std::vector<Named> objects{
      {"far", {10, 0, 0}}, {"tieA", {0, 0, 2}}, {"near", {1, 0, 0}}, {"tieB", {0, 2, 0}}};
  auto sorted =
      ListExtensions::SortByDistance(objects, glm::vec3(0), [](const Named& n) { return n.pos; });
  std::vector<std::string> names;
  for (const auto& n : sorted) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"near", "tieA", "tieB", "far"}));
}

TEST(ListExtensionsQueue, EnqueuesInOrder) {
  std::queue<int> q;
  q.push(1);
  // The queue already holds 1, so the new items must line up behind it.
  ListExtensions::ToQueue(q, std::vector<int>{2, 3});
  std::vector<int> out;
  while (!q.empty()) {
    out.push_back(q.front());
    q.pop();
  }
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
}

}  // namespace
