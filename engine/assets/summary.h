#pragma once
// The run summary (--summary FILE): one JSON object that tests and balancing
// scripts read. Layers above the engine add their fields (the game state,
// the sides) by registering a writer.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Runtime;

using SummaryWriter = std::function<void(Runtime& runtime, nlohmann::ordered_json& summary)>;
bool RegisterSummaryWriter(int order, SummaryWriter writer);

// The engine's own fields ("build_index", "scene", "frames") and then every
// registered writer's, in order.
nlohmann::ordered_json BuildSummary(Runtime& runtime);

}  // namespace engine
