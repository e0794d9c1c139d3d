#include "game/economy/win_lose_checker.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/barracks_support.h"

TURF_REGISTER_COMPONENT(WinLoseChecker, "WinLoseChecker", engine::Behaviour) {
  t.Field("bases", &WinLoseChecker::bases)
      .Field("yourBarrack", &WinLoseChecker::yourBarrack)
      .Field("progress", &WinLoseChecker::progress);
}

TURF_STATIC_RESET({ WinLoseChecker::currentProgress = 0; });

void WinLoseChecker::Start() {
  currentProgress = 0;
  barracks.clear();
  for (size_t i = 0; i < bases.size(); ++i) {
    engine::Transform* base = bases[i].get();
    BarracksConsequnce* found =
        base ? base->gameObject()->GetComponentInChildren<BarracksConsequnce>(true) : nullptr;
    if (found)
      barracks.emplace_back(found->gameObject());
    else
      engine::LogError(fmt::format(
          "ECONOMY: WinLoseChecker on \"{}\": bases[{}] has no barracks (a BarracksConsequnce) "
          "under it; it counts as destroyed",
          gameObject()->name(), i));
  }
  countOfBases = static_cast<int>(bases.size());
  if (countOfBases == 0) {
    // Dividing by the base count would fault, and a level without rivals
    // cannot be won by beating them.
    setUpFault_ = true;
    progressForOneBase = 0;
    engine::LogError(fmt::format(
        "ECONOMY: WinLoseChecker on \"{}\": field bases is empty; the level cannot be won",
        gameObject()->name()));
  } else {
    progressForOneBase = progress / countOfBases;
  }
  if (!yourBarrack.WasSet())
    engine::LogError(fmt::format(
        "ECONOMY: WinLoseChecker on \"{}\": field yourBarrack is not set; the level cannot be lost",
        gameObject()->name()));
}

void WinLoseChecker::Update() {
  if (yourBarrack.WasSet() && !yourBarrack) {
    UIManager::currentState = GameState::LevelFailed;
    if (!lossLogged_) engine::Log("You Lost!");
    lossLogged_ = true;
  }
  std::erase_if(barracks, [](const engine::Ref<engine::GameObject>& b) { return !b; });
  currentProgress = progressForOneBase * (countOfBases - static_cast<int>(barracks.size()));
  if (barracks.empty() && !setUpFault_) isBarracksdDestroyed = true;
  if (isBarracksdDestroyed) UIManager::currentState = GameState::LevelComplete;
}
