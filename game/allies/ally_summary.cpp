// The run summary's "allies": one entry per bot leader whose squad took the
// field in the level in play (side, which kind of squad he leads, alive, the
// squad's size, the soldiers beside him now and his state). A level without one leaves the field out.
#include <nlohmann/json.hpp>

#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/allies/bot_command.h"
#include "game/allies/players_bot_movement.h"
#include "game/combat/health.h"

namespace {

void WriteAllies(engine::Runtime& rt, nlohmann::ordered_json& summary) {
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  nlohmann::ordered_json allies = nlohmann::ordered_json::array();
  for (PlayersBotMovement* leader : scene->FindObjectsOfType<PlayersBotMovement>(true)) {
    engine::Transform* parent = leader->transform()->parent();
    const BotCommandSquad* squad =
        parent ? parent->gameObject()->GetComponent<BotCommandSquad>() : nullptr;
    if (!squad || squad->OpenedBotCommand() != 1) continue;
    const Health* health = leader->gameObject()->GetComponent<Health>();
    nlohmann::ordered_json a;
    a["side"] = leader->TeamID();
    a["kind"] = dynamic_cast<const BotCommandManager*>(squad) ? "command" : "reward";
    a["alive"] = leader->gameObject()->activeInHierarchy() && !(health && health->IsKilled());
    a["squad"] = squad->CountOfBotArmy();
    a["followers"] = leader->GroupSize() - 1;
    a["state"] = PlayersBotMovement::StateName(leader->CurrentState());
    allies.push_back(std::move(a));
  }
  if (!allies.empty()) summary["allies"] = std::move(allies);
}

const bool kAlliesWriter = engine::RegisterSummaryWriter(55, WriteAllies);

}  // namespace
