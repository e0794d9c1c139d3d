#pragma once
// The autoplayer in the city of houses: the leader walks to the cheapest house
// still for sale and stands still in its zone while the gems last, then goes
// on to the next. Driven through the gamepad stick, as the levels are.
namespace engine {
class Scene;
class Transform;
}  // namespace engine

struct CityPlay {
  int frames = 0;           // in the city
  int walkingTo = -1;       // number of the house it walks to; -1 none yet
  bool toldNoGems = false;  // the "nothing to spend" line was logged
};

// One frame of play in the city; `leader` may be null (nothing to drive).
void PlayCity(engine::Scene& scene, engine::Transform* leader, CityPlay& play);
