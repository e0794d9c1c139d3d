#pragma once
// The run summary's "sides": what each side holds when the run ends, for the
// tests and balancing scripts that read the summary file.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

// One object per side with a wallet in the scene, by side id: "id", "money",
// "metal", "soldiers" (at the base and out with the leader),
// "barracks_health" (0 once the barracks is gone), "banks_owned" (conquered
// buildings held), "posts_owned" (sniper posts held), "ai_state" (the state
// name of the side's rival leader AI, null for a side without one),
// "money_earned" (every rise of the wallet since the level was built, summed
// frame by frame: pick-ups and payments in, purchases not taken off) and
// "base" (DescribeBase, game/base/base_summary.h). An empty array when the
// scene has no wallet.
nlohmann::ordered_json DescribeSides(engine::Scene& scene);

// The summary also carries "last_level" once a level with sides has been left:
// its "build_index", "scene" and "sides" as they stood when it was torn down.
