/*
 * Decides when the hub starts whether the switch to the city is shown and whether its marker bobs,
 * then loads the map or the city on request. Both requests share leaving_, so once one load has
 * been asked for, later presses do nothing.
 */
#include "game/campaign/map/map_city_lvls_controller.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/scene_progression.h"
#include "game/economy/gems_valute_manager.h"

TURF_REGISTER_COMPONENT(MapCityLvlsController, "MapCityLvlsController", engine::Behaviour) {
  t.Field("marker", &MapCityLvlsController::marker)
      .Field("button", &MapCityLvlsController::button)
      .Field("gemsForMarker", &MapCityLvlsController::gemsForMarker, {0, 1000000})
      .Method("GoToMap", &MapCityLvlsController::GoToMap)
      .Method("GoToCity", &MapCityLvlsController::GoToCity);
}

int MapCityLvlsController::CityBuildIndex() { return CityBuildIndexOf(engine::Runtime::Current()); }

void MapCityLvlsController::Start() { StartCoroutine(StartRoutine()); }

engine::Routine MapCityLvlsController::StartRoutine() {
  engine::Scene* scene = gameObject()->scene();
  numberOfLvl = scene ? scene->buildIndex() : -1;
  engine::GameObject* sw = button ? button.get() : gameObject();
  // A missing key reads as 1, so a fresh save counts as a first visit.
  const bool first = engine::Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1) == 1;
  if (first || CityBuildIndex() < 0) sw->SetActive(false);
  co_await engine::NextFrame{};
  // The comparison is strict: with the default of 2, the marker needs 3 gems. A hidden switch gets
  // no marker.
  if (GemsValuteManager::GemsCount() > gemsForMarker && marker && sw->activeInHierarchy()) {
    marker->SetActive(true);
    engine::TweenPunchPosition(marker->transform(), engine::Vec3(0, 1.5f, 0), 1.0f, 6, 1.0f)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void MapCityLvlsController::GoToMap() {
  if (leaving_) return;
  leaving_ = true;
  engine::SceneManager::LoadScene(kHubBuildIndex);
}

void MapCityLvlsController::GoToCity() {
  const int city = CityBuildIndex();
  // Leaving before leaving_ is set keeps GoToMap usable when there is no city.
  if (leaving_ || city < 0) return;
  leaving_ = true;
  engine::SceneManager::LoadScene(city);
}
