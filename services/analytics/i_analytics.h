/*
 * Lets level, ad and skin reports reach a log or an SDK without the caller knowing which it is.
 * The report calls are pure virtual, so a report added here needs an override in each destination
 * before that class can be created.
 */
#pragma once
// IAnalytics: one destination of the game's analytics reports. The handler
// (AnalyticsHandler) passes each report to every destination in turn.
#include <string>

class IAnalytics {
 public:
  // Virtual because the handler owns its destinations as unique_ptr<IAnalytics> and deletes them
  // through this type.
  virtual ~IAnalytics() = default;

  virtual void CustomEvent(const std::string& id) = 0;
  virtual void LevelStart(int index, const std::string& level_name, int level_count,
                          const std::string& level_diff, int level_loop,
                          const std::string& level_type, const std::string& game_mode) = 0;
  virtual void LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                           const std::string& level_diff, int level_loop,
                           const std::string& level_type, const std::string& game_mode,
                           const std::string& result, int time, int progress) = 0;
  // Reached through the handler's LevelFail, which drops the call if the scene has already sent
  // its level-end report.
  virtual void FailLevel(int level, int totalSeconds) = 0;
  virtual void Restart(int level, int totalSeconds) = 0;
  virtual void AdsAvailable(const std::string& adType, const std::string& placement,
                            const std::string& result) = 0;
  virtual void AdsStarted(const std::string& adType, const std::string& placement,
                          const std::string& result) = 0;
  // Comes after the handler's delay, with `result` already reduced to "watched", "clicked" or
  // "canceled".
  virtual void AdsWatch(const std::string& adType, const std::string& placement,
                        const std::string& result) = 0;
  virtual void BuySkin(const std::string& skin_type, const std::string& skin_name,
                       const std::string& skin_rarity, const std::string& unlock_type) = 0;
};
