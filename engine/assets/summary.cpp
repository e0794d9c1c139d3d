/*
 * Builds a JSON object from the runtime's state, then passes it through registered callbacks, kept
 * sorted by their order number, so that they can add to it.
 */
#include "engine/assets/summary.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {
struct Entry {
  int order;
  SummaryWriter writer;
};
std::vector<Entry>& Writers() {
  static std::vector<Entry> writers;
  return writers;
}
}  // namespace

bool RegisterSummaryWriter(int order, SummaryWriter writer) {
  auto& w = Writers();
  // upper_bound lands after equal orders, so ties run in registration order: adding 5 to 1, 5, 9
  // puts the new writer third.
  auto it = std::upper_bound(w.begin(), w.end(), order,
                             [](int o, const Entry& e) { return o < e.order; });
  w.insert(it, Entry{order, std::move(writer)});
  return true;
}

nlohmann::ordered_json BuildSummary(Runtime& runtime) {
  nlohmann::ordered_json j;
  Scene* scene = runtime.activeScene();
  j["build_index"] = scene ? scene->buildIndex() : -1;
  j["scene"] = scene ? scene->name() : "";
  j["frames"] = Time::frameCount();
  for (auto& e : Writers()) e.writer(runtime, j);
  return j;
}

}  // namespace engine
