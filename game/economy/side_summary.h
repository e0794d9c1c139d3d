#pragma once
// The run summary's "sides": what each side holds when the run ends, for the
// tests and balancing scripts that read the summary file.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

// One object per side with a wallet in the scene, by side id: "id", "money",
// "metal", "soldiers" (at the base and out with the leader) and
// "barracks_health" (0 once the barracks is gone). An empty array when the
// scene has no wallet.
nlohmann::ordered_json DescribeSides(engine::Scene& scene);
