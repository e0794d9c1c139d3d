#pragma once
// A side's base in the run summary: what it has bought and how far its army
// has been armed, for the whole-game tests and the balancing scripts.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

// "tower", "mortar", "garage", "workshop": bought (and, for the garage, not
// lost with its car since); "car_alive"; "weapon_lvl" (0 for a base without a
// workshop); "unit_lvl"; "armed_soldiers" (soldiers of the side that show a
// forged gun); "posts_owned" (sniper posts the side holds).
nlohmann::ordered_json DescribeBase(engine::Scene& scene, int side);

namespace engine {
class GameObject;
}
// The soldier shows one of the workshop's guns (not his own, index 0).
bool CarriesForgedGun(engine::GameObject* soldier);
