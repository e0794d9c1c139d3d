#pragma once
// SceneProgression: which scene loads next, the level counters that analytics
// reports, the level clock, and the level start and finish reports. One on the
// system object of every scene.
//
// Build indices: 0 boot, 1 hub, 2 and above the levels. Every counter lives in
// the preference store and is read and written there directly, so two
// services in a row (a scene and the next) always agree.
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "flow/tuning/flow_tuning.h"
#include "framework/di/injected_mono.h"

class AnalyticsHandler;

class SceneProgression : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(SceneProgression, Template::Scripts::DI::InjectedMono);

 public:
  static constexpr const char* CurrentSceneKey = "CurrentScene";
  static constexpr const char* TotalFinishedScenesKey = "TotalFinishedScenes";
  static constexpr const char* TotalLvlCountKey = "TotalLvlCount";
  static constexpr const char* LvlLoopKey = "LvlLoop";
  static constexpr const char* LastLoadedSceneKey = "LastLoadedRandom";
  static constexpr const char* TimeOfLvlKey = "TimeOfCurrentLvl";
  static constexpr const char* ProgressOfLvlKey = "ProgressOfCurrentLvl";
  static constexpr const char* NameOfCurrentLvlKey = "NameOfCurrentLvl";
  static constexpr const char* DifficultyOfLvlKey = "DifficultyOfLvl";

  void OnSyncAfterStart() override;

  void LoadNextSceneFromFirstScene();
  void LoadHub(bool isWon, const std::string& result, int progress);
  void SaveCurrentSceneVars(int progressOflvl);
  void SendLvlFinishAnalytics(const std::string& result);
  void LoadNextScene(bool isFinalRandom);
  void ReloadScene();

  int CurrentScene() const;
  int TotalFinishedScenes() const;
  int TotalLvlCount() const;
  static int LvlLoop();
  static void SetLvlLoop(int value);
  int LastLoadedScene() const;
  int TimeOfLvl() const;
  int ProgressOfLvl() const;
  std::string NameOfCurrentLvl() const;
  std::string DifficultyOfLvl() const;

  // The scene's name with every space replaced by "_".
  static std::string LevelName(const std::string& sceneName);
  // Whole seconds since the level clock started (fraction cut off).
  int ElapsedLevelSeconds() const;
  bool LevelClockStarted() const { return _levelClockStarted; }

  engine::Ref<AnalyticsHandler> _analytics;  // In
  std::shared_ptr<FlowTuning> tuning;  ///< data/flow.json (delay to the hub); none: the defaults

  const char* TypeName() const override { return "SceneProgression"; }

 private:
  void SetCurrentScene(int v);
  void SetTotalFinishedScenes(int v);
  void SetTotalLvlCount(int v);
  void SetLastLoadedScene(int v);
  // CurrentScene past the last level: back to the last random pick, else the last scene.
  void ClampCurrentSceneToBuild();
  engine::Routine LoadHubAfterDelay();

  engine::Clock::TimePoint _startLevel{};
  bool _levelClockStarted = false;
};
