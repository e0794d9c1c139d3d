#include "game/economy/win_lose_checker.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/assets/load_context.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/level_links.h"
#include "game/combat/barracks_support.h"

TURF_REGISTER_COMPONENT(WinLoseChecker, "WinLoseChecker", engine::Behaviour) {
  t.Field("bases", &WinLoseChecker::bases)
      .Field("yourBarrack", &WinLoseChecker::yourBarrack)
      .Field("progress", &WinLoseChecker::progress);
}

namespace {

// The checker whose progress the flow reads; the progress provider is taken
// back only by the one that installed it.
const WinLoseChecker* linksOwner = nullptr;

}  // namespace

TURF_STATIC_RESET({
  WinLoseChecker::currentProgress = 0;
  linksOwner = nullptr;
});

namespace {

BarracksConsequnce* BarracksUnder(const engine::Transform* base) {
  return base ? base->gameObject()->GetComponentInChildren<BarracksConsequnce>(true) : nullptr;
}

std::string PathOf(const engine::GameObject* g) {
  std::string path = g->name();
  for (const engine::Transform* t = g->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

std::string NoBarracks(size_t i, const engine::Transform* base) {
  return fmt::format("bases[{}] (\"{}\") has no barracks (a BarracksConsequnce) under it", i,
                     base ? base->gameObject()->name() : std::string("none"));
}

}  // namespace

void WinLoseChecker::CheckContent(const engine::Scene& scene, engine::LoadContext& ctx) {
  for (WinLoseChecker* checker : scene.FindObjectsOfType<WinLoseChecker>(true)) {
    for (size_t i = 0; i < checker->bases.size(); ++i) {
      const engine::Transform* base = checker->bases[i].get();
      if (BarracksUnder(base)) continue;
      ctx.SetObject(PathOf(checker->gameObject()));
      ctx.SetComponent("WinLoseChecker");
      ctx.SetField("bases");
      ctx.Error(NoBarracks(i, base) + "; the level could never be won");
    }
  }
  ctx.SetObject("");
  ctx.SetComponent("");
  ctx.SetField("");
}

void WinLoseChecker::Awake() {
  // The flow's lose report and pause snapshot carry this level's progress.
  LevelLinks::currentProgress = [] { return WinLoseChecker::currentProgress; };
  linksOwner = this;
}

void WinLoseChecker::OnDestroy() {
  // A later scene without a win check reports 0, not this level's figure.
  if (linksOwner != this) return;
  LevelLinks::currentProgress = nullptr;
  linksOwner = nullptr;
}

void WinLoseChecker::Start() {
  currentProgress = 0;
  barracks.clear();
  faultyBases_ = 0;
  for (size_t i = 0; i < bases.size(); ++i) {
    const engine::Transform* base = bases[i].get();
    if (BarracksConsequnce* found = BarracksUnder(base)) {
      barracks.emplace_back(found->gameObject());
      continue;
    }
    ++faultyBases_;
    engine::LogError(fmt::format(
        "ECONOMY: WinLoseChecker on \"{}\": {}; it never counts as destroyed",
        gameObject()->name(), NoBarracks(i, base)));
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
  // From the menu, the skin shop or an ended level nothing is decided: the
  // outcome and its progress are those of the moment play ended.
  if (UIManager::currentState != GameState::Game) return;
  if (yourBarrack.WasSet() && !yourBarrack) {
    UIManager::currentState = GameState::LevelFailed;
    if (!lossLogged_) engine::Log("You Lost!");
    lossLogged_ = true;
  }
  std::erase_if(barracks, [](const engine::Ref<engine::GameObject>& b) { return !b; });
  const int standing = static_cast<int>(barracks.size()) + faultyBases_;
  currentProgress = progressForOneBase * (countOfBases - standing);
  if (standing == 0 && !setUpFault_) isBarracksdDestroyed = true;
  if (isBarracksdDestroyed) UIManager::currentState = GameState::LevelComplete;
}
