#include "app/city_autoplay.h"

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "game/campaign/city/house_unlock_controller.h"
#include "game/economy/gems_valute_manager.h"

namespace {

// Within this of the zone's middle the leader lets go of the stick [m]; the
// zones are 3 m across.
constexpr float kReach = 0.6f;
constexpr int kLookFrames = 30;

void Stick(engine::Vec2 v) { engine::Input::SetGamepadStick(v); }

}  // namespace

void PlayCity(engine::Scene& scene, engine::Transform* leader, CityPlay& play) {
  engine::Input::SetGamepadConnected(true);
  // A person looks at the street before walking (and the gems are counted by then).
  if (play.frames++ < kLookFrames) return;
  // A bought house switches its zone off, so the active zones are those for sale.
  const std::vector<HouseUnlockController*> forSale = scene.FindObjectsOfType<HouseUnlockController>(false);
  HouseUnlockController* pick = nullptr;
  for (HouseUnlockController* h : forSale)
    if (!pick || h->RequiredMoneyForUpgrade() < pick->RequiredMoneyForUpgrade() ||
        (h->RequiredMoneyForUpgrade() == pick->RequiredMoneyForUpgrade() && h->houseID < pick->houseID))
      pick = h;
  if (!leader || !pick || GemsValuteManager::GemsCount() <= 0) {
    if (leader && !play.toldNoGems) {
      engine::Log(pick ? "AUTOPLAY: no gems left to spend in the city" : "AUTOPLAY: every city house is bought");
      play.toldNoGems = true;
    }
    Stick({0, 0});
    return;
  }
  play.toldNoGems = false;
  if (play.walkingTo != pick->houseID) {
    play.walkingTo = pick->houseID;
    engine::Log("AUTOPLAY: walking to city house " + std::to_string(pick->houseID) + " (" +
                std::to_string(pick->RequiredMoneyForUpgrade()) + " gems to pay)");
  }
  // The zones stand on the street's edge, with nothing between: a straight walk.
  engine::Vec3 d = pick->transform()->position() - leader->position();
  d.y = 0;
  const float len = glm::length(d);
  if (len < kReach) {
    Stick({0, 0});  // the zone pays only while he stands still
    return;
  }
  Stick({d.x / len, d.z / len});
}
