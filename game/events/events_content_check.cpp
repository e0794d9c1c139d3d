/*
 * Goes over a scene's air drops, then its cash-truck controllers, and reports each reference or
 * child list that would leave one without its reward, box or truck. Nothing is repaired and no
 * fault ends the pass, so one object can give several. Each report goes through Fault, which sets
 * the place in the context before raising the error.
 */
#include "game/events/events_content_check.h"

#include <fmt/format.h>

#include <string>

#include "engine/assets/load_context.h"
#include "engine/core/object_path.h"
#include "engine/core/scene.h"
#include "game/events/air_drop_controller.h"
#include "game/events/cash_truck.h"
#include "game/rewards/reward_button_pop_up_activator.h"

namespace {

void Fault(engine::LoadContext& ctx, const engine::Component& c, const char* type,
           const char* field, const std::string& message) {
  ctx.SetObject(engine::ObjectPath(c.gameObject()));
  ctx.SetComponent(type);
  ctx.SetField(field);
  ctx.Error(message);
}

// A null object counts as no reward point, so an unset reference and a wrong one give the same
// fault.
bool IsRewardPoint(const engine::GameObject* g) {
  return g && g->GetComponent<RewardButtonPopUpActivator>();
}

}  // namespace

void EventsContentCheck::CheckContent(const engine::Scene& scene, engine::LoadContext& ctx) {
  for (const AirDropController* drops : scene.FindObjectsOfType<AirDropController>(true)) {
    const size_t points = drops->transform()->children().size();
    if (points < static_cast<size_t>(AirDropController::kMinPoints))
      Fault(ctx, *drops, "AirDropController", "children",
            fmt::format("{} drop points; the air drop needs at least {} (its children)", points,
                        AirDropController::kMinPoints));
    if (!IsRewardPoint(drops->airDropRewardObject.get()))
      Fault(ctx, *drops, "AirDropController", "airDropRewardObject",
            "names no object with a RewardButtonPopUpActivator; no box would fall");
    if (!drops->airdrop)
      Fault(ctx, *drops, "AirDropController", "airdrop",
            "names no box template; no box would fall");
  }
  for (const CarIncasatorRewardController* truck :
       scene.FindObjectsOfType<CarIncasatorRewardController>(true)) {
    if (!IsRewardPoint(truck->rewardObject.get()))
      Fault(ctx, *truck, "CarIncasatorRewardController", "rewardObject",
            "names no object with a RewardButtonPopUpActivator; the wreck would offer nothing");
    const engine::GameObject* car = truck->car.root();
    // The else-if keeps a null template away from the lookups on it. A truck with a Health but one
    // child still fails, as 1 < 2.
    if (!car) {
      Fault(ctx, *truck, "CarIncasatorRewardController", "car", "names no truck template");
    } else if (!car->GetComponent<Health>() || car->transform()->children().size() < 2) {
      Fault(ctx, *truck, "CarIncasatorRewardController", "car",
            "the truck needs a Health on its root and the wreck's reward spot as its second child");
    }
  }
  // Fault leaves its place behind in the context; it is emptied so that a later error is not
  // pinned to the last object named here.
  ctx.SetObject("");
  ctx.SetComponent("");
  ctx.SetField("");
}
