/*
 * Keeps the player's place in the build list and the level counters in the preference store, and
 * turns booting, finishing and restarting into scene loads. OnSyncAfterStart reports a level's
 * start and starts the clock that the finish and restart reports read. LoadHub reports and counts
 * in one call, while SaveCurrentSceneVars and SendLvlFinishAnalytics split that work: the first
 * stores what the second reads back. Loads of the stored scene are checked against LevelEnd, so an
 * index past the levels is replaced first.
 */
#include "flow/progression/scene_progression.h"

#include <algorithm>
#include <chrono>

#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/level_links.h"
#include "framework/di/injection_table_builder.h"
#include "services/analytics/analytics_handler.h"

using engine::Prefs;

namespace {

constexpr const char* kLevelType = "normal";
constexpr const char* kGameMode = "classic";

int ActiveBuildIndex() {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  return s ? s->buildIndex() : -1;
}

// A counter one up; a stored counter at the top of the range stays there
// rather than wrapping.
int CountUp(int value) { return engine::SaturatingAdd(value, 1); }

// One past the last level: the city of houses closes the list when the build
// has one, and no pick of the next level may land on it.
int LevelEnd() {
  // A list of 8 scenes with the city at 7 gives 7, and 8 scenes without a city give 8. Either way
  // the levels run from 2 to the result minus 1.
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  const int city = CityBuildIndexOf(engine::Runtime::Current());
  return city >= kFirstLevelBuildIndex ? city : count;
}

std::string ActiveLevelName() {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  return SceneProgression::LevelName(s ? s->name() : std::string());
}

}  // namespace

TURF_INJECTION_TABLE(SceneProgression) { t.In("_analytics", &SceneProgression::_analytics); }

TURF_REGISTER_COMPONENT(SceneProgression, "SceneProgression", Template::Scripts::DI::InjectedMono) {
  t.Method("LoadNextSceneFromFirstScene", &SceneProgression::LoadNextSceneFromFirstScene)
      .Method("ReloadScene", &SceneProgression::ReloadScene)
      .Field("tuning", &SceneProgression::tuning);
}

// [SECTION] counters

int SceneProgression::CurrentScene() const {
  return Prefs::GetInt(CurrentSceneKey, kHubBuildIndex);
}
void SceneProgression::SetCurrentScene(int v) { Prefs::SetInt(CurrentSceneKey, v); }
// The default is 1, not 0, because the labels and reports use this counter as the number of the
// level being played; a win raises it to the next.
int SceneProgression::TotalFinishedScenes() const { return Prefs::GetInt(TotalFinishedScenesKey, 1); }
void SceneProgression::SetTotalFinishedScenes(int v) { Prefs::SetInt(TotalFinishedScenesKey, v); }
int SceneProgression::TotalLvlCount() const { return Prefs::GetInt(TotalLvlCountKey, 1); }
void SceneProgression::SetTotalLvlCount(int v) { Prefs::SetInt(TotalLvlCountKey, v); }
int SceneProgression::LvlLoop() { return Prefs::GetInt(LvlLoopKey, 1); }
void SceneProgression::SetLvlLoop(int value) { Prefs::SetInt(LvlLoopKey, value); }
// -1 stands for no random pick so far and fails the range test in ClampCurrentSceneToBuild.
int SceneProgression::LastLoadedScene() const { return Prefs::GetInt(LastLoadedSceneKey, -1); }
void SceneProgression::SetLastLoadedScene(int v) { Prefs::SetInt(LastLoadedSceneKey, v); }
int SceneProgression::TimeOfLvl() const { return Prefs::GetInt(TimeOfLvlKey, 0); }
int SceneProgression::ProgressOfLvl() const { return Prefs::GetInt(ProgressOfLvlKey, 0); }
std::string SceneProgression::NameOfCurrentLvl() const {
  return Prefs::GetString(NameOfCurrentLvlKey, " ");
}
std::string SceneProgression::DifficultyOfLvl() const {
  return Prefs::GetString(DifficultyOfLvlKey, " ");
}

std::string SceneProgression::LevelName(const std::string& sceneName) {
  std::string name = sceneName;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

int SceneProgression::ElapsedLevelSeconds() const {
  // The clock starts only in scenes that are levels, so elsewhere the reports carry 0 rather than
  // a span from an unset start time.
  if (!_levelClockStarted) return 0;
  auto elapsed = engine::Clock::Now() - _startLevel;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  return secs < 0 ? 0 : static_cast<int>(secs);
}

// [SECTION] level start and end

void SceneProgression::OnSyncAfterStart() {
  // The boot scene, the hub and the city of houses are not levels: no report, no clock.
  if (!IsLevelBuildIndex(engine::Runtime::Current(), ActiveBuildIndex())) return;
  // Without analytics only the report is skipped; the clock below still has to start, as
  // SaveCurrentSceneVars stores its reading.
  if (_analytics)
    _analytics->LevelStart(TotalFinishedScenes(), ActiveLevelName(), TotalLvlCount(),
                           LevelLinks::Difficulty(), LvlLoop(), kLevelType, kGameMode);
  _startLevel = engine::Clock::Now();
  _levelClockStarted = true;
}

void SceneProgression::ClampCurrentSceneToBuild() {
  // With levels 2 to 6 the end is 7: a stored 7 becomes the last pick, say 4, or 6 when no pick
  // below 7 is stored.
  const int count = LevelEnd();
  if (CurrentScene() < count) return;
  const int last = LastLoadedScene();
  // A random pick stored by a build with more levels than this one names no
  // scene any more: loading it would leave every start stuck at the boot.
  SetCurrentScene(last >= 1 && last < count ? last : count - 1);
}

void SceneProgression::LoadNextSceneFromFirstScene() {
  ClampCurrentSceneToBuild();
  // A stored 0 would make the boot scene load itself again, so it is moved on to the hub.
  if (CurrentScene() <= kBootBuildIndex) SetCurrentScene(kHubBuildIndex);
  engine::Log(std::to_string(CurrentScene()));
  engine::SceneManager::LoadScene(CurrentScene());
}

void SceneProgression::LoadHub(bool isWon, const std::string& result, int progress) {
  // The report goes out before the counters rise, so it carries the numbers this level was played
  // under. A loss raises only TotalLvlCount, which counts attempts; both are stored before the
  // delay begins.
  if (_analytics)
    _analytics->LevelFinish(TotalFinishedScenes(), ActiveLevelName(), TotalLvlCount(),
                            LevelLinks::Difficulty(), LvlLoop(), kLevelType, kGameMode, result,
                            ElapsedLevelSeconds(), progress);
  if (isWon) SetTotalFinishedScenes(CountUp(TotalFinishedScenes()));
  SetTotalLvlCount(CountUp(TotalLvlCount()));
  StartCoroutine(LoadHubAfterDelay());
}

engine::Routine SceneProgression::LoadHubAfterDelay() {
  co_await engine::WaitSeconds{FlowTuning::Of(tuning).hubLoadDelay};
  engine::SceneManager::LoadScene(kHubBuildIndex);
}

void SceneProgression::SaveCurrentSceneVars(int progressOflvl) {
  // Must run while the level is still the active scene with its clock and difficulty provider in
  // place, since SendLvlFinishAnalytics later takes these four values from the store.
  Prefs::SetString(NameOfCurrentLvlKey, ActiveLevelName());
  Prefs::SetInt(TimeOfLvlKey, ElapsedLevelSeconds());
  Prefs::SetInt(ProgressOfLvlKey, progressOflvl);
  Prefs::SetString(DifficultyOfLvlKey, LevelLinks::Difficulty());
}

void SceneProgression::SendLvlFinishAnalytics(const std::string& result) {
  // Name, difficulty, time and progress come from the last SaveCurrentSceneVars, but the counters
  // are read now. Sending after LoadNextScene would therefore report the finished level under the
  // next one's number.
  if (_analytics)
    _analytics->LevelFinish(TotalFinishedScenes(), NameOfCurrentLvl(), TotalLvlCount(),
                            DifficultyOfLvl(), LvlLoop(), kLevelType, kGameMode, result,
                            TimeOfLvl(), ProgressOfLvl());
  SetTotalLvlCount(CountUp(TotalLvlCount()));
}

// [SECTION] next and replay

void SceneProgression::LoadNextScene(bool isFinalRandom) {
  // The stored scene only moves forward here. With levels 2 to 6, finishing 4 with 4 stored stores
  // and loads 5; finishing 3 with 6 stored keeps and loads 6; finishing 6 stores 7, which is past
  // the end and leads to the choice below.
  SetTotalFinishedScenes(CountUp(TotalFinishedScenes()));
  const int i = ActiveBuildIndex();
  if (CurrentScene() < i + 1) SetCurrentScene(i + 1);
  const int n = LevelEnd();
  if (CurrentScene() < n) {
    engine::SceneManager::LoadScene(CurrentScene());
    return;
  }
  // Every level is done: from here on the levels come round again.
  if (!isFinalRandom) {
    engine::SceneManager::LoadScene(n - 1);
  } else if (n == kFirstLevelBuildIndex) {
    engine::SceneManager::LoadScene(kHubBuildIndex);
  } else {
    const int pick = engine::Random::Range(kFirstLevelBuildIndex, n);  // first level .. n-1
    // CurrentScene stays past the end, so this is the only record of the level in play;
    // ClampCurrentSceneToBuild returns to it on a restart or the next boot.
    SetLastLoadedScene(pick);
    engine::SceneManager::LoadScene(pick);
  }
}

void SceneProgression::ReloadScene() {
  // The clamp also stores its result: after a restart on pick 4, CurrentScene is 4 and the next
  // LoadNextScene goes on to 5.
  ClampCurrentSceneToBuild();
  if (_analytics) _analytics->Restart(TotalFinishedScenes(), ElapsedLevelSeconds());
  engine::SceneManager::LoadScene(CurrentScene());
}
