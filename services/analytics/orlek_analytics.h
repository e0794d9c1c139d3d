#pragma once
// OrlekAnalytics: sends every report to the analytics SDK as a named event
// with its parameters in a fixed order (ints as numbers, strings as strings).
// Level reports are flushed at once; ad and skin reports ride with the next flush.
#include "services/analytics/i_analytics.h"

class OrlekAnalytics final : public IAnalytics {
 public:
  void CustomEvent(const std::string& id) override;
  void LevelStart(int index, const std::string& level_name, int level_count,
                  const std::string& level_diff, int level_loop, const std::string& level_type,
                  const std::string& game_mode) override;
  void LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                   const std::string& level_diff, int level_loop, const std::string& level_type,
                   const std::string& game_mode, const std::string& result, int time,
                   int progress) override;
  void FailLevel(int level, int totalSeconds) override;
  void Restart(int level, int totalSeconds) override;
  void AdsAvailable(const std::string& adType, const std::string& placement,
                    const std::string& result) override;
  void AdsStarted(const std::string& adType, const std::string& placement,
                  const std::string& result) override;
  void AdsWatch(const std::string& adType, const std::string& placement,
                const std::string& result) override;
  void BuySkin(const std::string& skin_type, const std::string& skin_name,
               const std::string& skin_rarity, const std::string& unlock_type) override;

 private:
  static void AdEvent(const char* name, const std::string& adType, const std::string& placement,
                      const std::string& result);
};
