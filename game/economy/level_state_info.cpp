#include "game/economy/level_state_info.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "flow/progression/level_links.h"
#include "flow/progression/scene_progression.h"

TURF_REGISTER_COMPONENT(LevelStateInfo, "LevelStateInfo", engine::Behaviour) {
  t.Field("stateName", &LevelStateInfo::stateName)
      .Field("difficultyLvl", &LevelStateInfo::difficultyLvl);
}

std::string LevelStateInfo::DifficultyLabel(int stars) {
  if (stars < 3) return "easy";
  return stars == 3 ? "middle" : "hard";
}

std::string LevelStateInfo::StateName() const {
  if (!stateName.empty()) return stateName;
  const engine::Scene* scene = gameObject()->scene();
  return scene && !scene->path().empty() ? scene->path() : std::string(" ");
}

void LevelStateInfo::Awake() {
  // The level start is reported as the system object wakes: from a level
  // that lists this info after it, that report went out without a label.
  if (const auto* progression = engine::FindObjectOfType<SceneProgression>())
    if (progression->LevelClockStarted())
      engine::LogWarning(fmt::format(
          "LEVEL: LevelStateInfo on \"{}\" woke after the level start was reported; list it "
          "before the system object",
          gameObject()->name()));
  // Values, not a handle on this object: the providers are static and must
  // never reach into a scene that is gone.
  if (!LevelLinks::GetStateInstanceName) {
    LevelLinks::GetStateInstanceName = [name = StateName()] { return name; };
    ownsStateName_ = true;
  }
  if (!LevelLinks::difficultyForAnalytics) {
    LevelLinks::difficultyForAnalytics = [label = DifficultyLabel(difficultyLvl)] { return label; };
    ownsDifficulty_ = true;
  }
}

void LevelStateInfo::OnDestroy() {
  // The next level brings its own, and the map may install its providers.
  if (ownsStateName_) LevelLinks::GetStateInstanceName = nullptr;
  if (ownsDifficulty_) LevelLinks::difficultyForAnalytics = nullptr;
  ownsStateName_ = ownsDifficulty_ = false;
}
