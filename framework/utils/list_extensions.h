#pragma once
// Random picks, shuffles, moves and stable sorts over lists.
//
// Random draws take the generator as an argument so that a seeded headless
// run stays reproducible; the index is drawn by our own bounded draw rather
// than std::uniform_int_distribution, whose results differ between standard
// libraries.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <queue>
#include <random>
#include <vector>

namespace Template::Scripts::Extensions {

class ListExtensions {
 public:
  // A uniform index in [0, count), unbiased by rejection. count must be at
  // least 1; the generator must give at least 31 bits.
  template <std::uniform_random_bit_generator Rng>
  static size_t RandomIndex(size_t count, Rng& rng) {
    static_assert(Rng::max() - Rng::min() >= 0x7FFFFFFEu, "generator too narrow");
    if (count <= 1) return 0;
    const uint64_t range = static_cast<uint64_t>(Rng::max() - Rng::min());
    const uint64_t n = count;
    if (range < n - 1) return static_cast<size_t>(static_cast<uint64_t>(rng() - Rng::min()) % n);
    const uint64_t rem = (range % n + 1) % n;  // (range + 1) % n without overflow
    for (;;) {
      uint64_t v = static_cast<uint64_t>(rng() - Rng::min());
      if (v <= range - rem) return static_cast<size_t>(v % n);
    }
  }

  // An element at a uniformly random index; an empty list gives T{}.
  template <typename T, std::uniform_random_bit_generator Rng>
  static T GetRandomItem(const std::vector<T>& list, Rng& rng) {
    if (list.empty()) return T{};
    return list[RandomIndex(list.size(), rng)];
  }

  // Removes and returns such an element; an empty list gives T{}.
  template <typename T, std::uniform_random_bit_generator Rng>
  static T RemoveRandomItem(std::vector<T>& list, Rng& rng) {
    if (list.empty()) return T{};
    size_t i = RandomIndex(list.size(), rng);
    T item = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return item;
  }

  // Fisher-Yates from the back: for n from the count down to 2, swap element
  // n - 1 with one drawn from [0, n).
  template <typename T, std::uniform_random_bit_generator Rng>
  static void ShuffleList(std::vector<T>& list, Rng& rng) {
    for (size_t n = list.size(); n > 1; --n) {
      size_t k = RandomIndex(n, rng);
      std::swap(list[k], list[n - 1]);
    }
  }

  // With a fresh generator seeded from the clock, as the menus use it.
  template <typename T>
  static void ShuffleList(std::vector<T>& list) {
    std::mt19937 rng(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    ShuffleList(list, rng);
  }

  // Removes the element at oldIndex and inserts it so that it lands before
  // what was at newIndex (newIndex from 0 to the count). Indices out of range
  // leave the list alone and return false.
  template <typename T>
  static bool Move(std::vector<T>& list, size_t oldIndex, size_t newIndex) {
    if (oldIndex >= list.size() || newIndex > list.size()) return false;
    T item = std::move(list[oldIndex]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(oldIndex));
    size_t at = oldIndex < newIndex ? newIndex - 1 : newIndex;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
  }

  // The same for the first element equal to item; false when it is absent.
  template <typename T>
  static bool Move(std::vector<T>& list, const T& item, size_t newIndex) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    return Move(list, static_cast<size_t>(it - list.begin()), newIndex);
  }

  // A new list ordered by distance of positionOf(element) from `from`,
  // equal distances in their old order. Scene objects pass their position.
  template <typename T, typename PositionOf>
  static std::vector<T> SortByDistance(const std::vector<T>& objects, glm::vec3 from,
                                       PositionOf positionOf) {
    std::vector<std::pair<float, T>> keyed;
    keyed.reserve(objects.size());
    for (const T& o : objects) keyed.emplace_back(glm::distance(glm::vec3(positionOf(o)), from), o);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(std::move(k.second));
    return out;
  }

  static std::vector<glm::vec3> SortListV3X(const std::vector<glm::vec3>& list) {
    return SortedBy(list, 0);
  }
  static std::vector<glm::vec3> SortListV3Y(const std::vector<glm::vec3>& list) {
    return SortedBy(list, 1);
  }
  static std::vector<glm::vec3> SortListV3Z(const std::vector<glm::vec3>& list) {
    return SortedBy(list, 2);
  }

  template <typename T>
  static void ToQueue(std::queue<T>& queue, const std::vector<T>& list) {
    for (const T& v : list) queue.push(v);
  }

 private:
  static std::vector<glm::vec3> SortedBy(const std::vector<glm::vec3>& list, int axis) {
    std::vector<glm::vec3> out = list;
    std::stable_sort(out.begin(), out.end(),
                     [axis](const glm::vec3& a, const glm::vec3& b) { return a[axis] < b[axis]; });
    return out;
  }
};

}  // namespace Template::Scripts::Extensions
