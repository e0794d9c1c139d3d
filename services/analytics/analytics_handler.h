#pragma once
// AnalyticsHandler: the one entry for analytics reports. It passes each
// report to its destinations (the log, then the analytics SDK) and adds its
// own rules:
// - one level-end report per scene: the first of finish, fail and restart
//   goes out, the others are dropped;
// - an ad-watch report waits half a second of game time, and "watched"
//   becomes "clicked" when the player tapped the last rewarded ad;
// - ad availability goes out as "success" / "not_available", skin values in
//   lower case.
//
// A service on the system object; the container calls OnInit once per scene,
// which builds the destination list.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "framework/di/init_system.h"
#include "services/analytics/i_analytics.h"

class AdsSystem;

class AnalyticsHandler : public engine::Behaviour, public Template::Scripts::DI::IInitSystem {
 public:
  static constexpr float kAdWatchDelaySeconds = 0.5f;  ///< [s] game time before an ad-watch report

  AnalyticsHandler();
  ~AnalyticsHandler() override;

  void OnInit() override;

  void LevelStart(int index, const std::string& level_name, int level_count,
                  const std::string& level_diff, int level_loop, const std::string& level_type,
                  const std::string& game_mode);
  void LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                   const std::string& level_diff, int level_loop, const std::string& level_type,
                   const std::string& game_mode, const std::string& result, int time, int progress);
  void LevelFail(int index, int totalSeconds);
  void Restart(int index, int totalSeconds);
  void AdAvailable(const std::string& adType, const std::string& placement, bool result);
  void AdStarted(const std::string& adType, const std::string& placement,
                 const std::string& result);
  void AdWatch(const std::string& adType, const std::string& placement, const std::string& result);
  void BuySkin(const std::string& skin_type, const std::string& skin_name,
               const std::string& skin_rarity, const std::string& unlock_type);
  void CustomEvent(const std::string& id);

  // Tests and tools: the destinations as built by OnInit, and the guard.
  size_t ProviderCount() const { return _providers.size(); }
  bool WasSentTransition() const { return _wasSentTransition; }

  const char* TypeName() const override { return "AnalyticsHandler"; }

 private:
  engine::Routine AdWatchRoutine(std::string adType, std::string placement, std::string result);
  // "watched" -> "clicked" after a tapped rewarded ad; anything else -> "canceled".
  std::string RefineWatchResult(const std::string& result) const;

  engine::Ref<AdsSystem> _adsSystem;
  std::vector<std::unique_ptr<IAnalytics>> _providers;
  bool _wasSentTransition = false;
};
