/*
 * Maps each game report to a named SDK event and its parameters. Level starts and level ends go
 * out under two event names, with failures and restarts folded into the finish event. Ad reports
 * pass through AdEvent, which adds the state of the connection. The class keeps no state of its
 * own, so what is waiting to be sent lies with the SDK. The event names and parameter keys are
 * what the receiving side sees, so renaming one splits its data into old and new.
 */
#include "services/analytics/orlek_analytics.h"

#include "engine/platform/device.h"
#include "services/sdk/analytics_sdk.h"

using sdk::AnalyticsParams;
using sdk::AnalyticsSdk;

// The id itself becomes the event name, with no prefix and no parameters.
void OrlekAnalytics::CustomEvent(const std::string& id) {
  AnalyticsSdk::ReportEvent(id);
  AnalyticsSdk::Flush();
}

void OrlekAnalytics::LevelStart(int index, const std::string& level_name, int level_count,
                                const std::string& level_diff, int level_loop,
                                const std::string& level_type, const std::string& game_mode) {
  // `index` is sent as "level_number", the same key the finish event uses, so the two can be
  // matched.
  AnalyticsSdk::ReportEvent("level_start", AnalyticsParams{
                                               {"level_number", index},
                                               {"level_name", level_name},
                                               {"level_count", level_count},
                                               {"level_diff", level_diff},
                                               {"level_loop", level_loop},
                                               {"level_type", level_type},
                                               {"game_mode", game_mode},
                                           });
  AnalyticsSdk::Flush();
}

void OrlekAnalytics::LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                                 const std::string& level_diff, int level_loop,
                                 const std::string& level_type, const std::string& game_mode,
                                 const std::string& result, int time, int progress) {
  // The first seven parameters repeat those of "level_start" under the same keys; result, time and
  // progress are added at the end.
  AnalyticsSdk::ReportEvent("level_finish", AnalyticsParams{
                                                {"level_number", lvl_number},
                                                {"level_name", lvl_name},
                                                {"level_count", lvl_count},
                                                {"level_diff", level_diff},
                                                {"level_loop", level_loop},
                                                {"level_type", level_type},
                                                {"game_mode", game_mode},
                                                {"result", result},
                                                {"time", time},
                                                {"progress", progress},
                                            });
  AnalyticsSdk::Flush();
}

// Shares the event name "level_finish" with LevelFinish but sends three parameters instead of ten,
// so a reader of that event must cope with a missing name, count, mode and progress. The result is
// fixed to "fail" here, as the caller passes none.
void OrlekAnalytics::FailLevel(int level, int totalSeconds) {
  AnalyticsSdk::ReportEvent("level_finish", AnalyticsParams{
                                                {"level_number", level},
                                                {"result", std::string("fail")},
                                                {"time", totalSeconds},
                                            });
  AnalyticsSdk::Flush();
}

// A restart is reported exactly as a failed level.
void OrlekAnalytics::Restart(int level, int totalSeconds) { FailLevel(level, totalSeconds); }

// The connection is read when the report is made, as 1 or 0, not when the ad began. For a watch
// report that is after the handler's half-second wait, so it can differ from the value sent with
// the start of the same ad.
void OrlekAnalytics::AdEvent(const char* name, const std::string& adType,
                             const std::string& placement, const std::string& result) {
  AnalyticsSdk::ReportEvent(name, AnalyticsParams{
                                      {"ad_type", adType},
                                      {"placement", placement},
                                      {"result", result},
                                      {"connection", engine::Device::IsNetworkReachable() ? 1 : 0},
                                  });
}

// `result` arrives as text, "success" or "not_available"; the handler has already turned its bool
// into words.
void OrlekAnalytics::AdsAvailable(const std::string& adType, const std::string& placement,
                                  const std::string& result) {
  AdEvent("video_ads_available", adType, placement, result);
}

void OrlekAnalytics::AdsStarted(const std::string& adType, const std::string& placement,
                                const std::string& result) {
  AdEvent("video_ads_started", adType, placement, result);
}

void OrlekAnalytics::AdsWatch(const std::string& adType, const std::string& placement,
                              const std::string& result) {
  AdEvent("video_ads_watch", adType, placement, result);
}

void OrlekAnalytics::BuySkin(const std::string& skin_type, const std::string& skin_name,
                             const std::string& skin_rarity, const std::string& unlock_type) {
  // No Flush follows, so the event stays with the SDK until a later level or custom report
  // flushes.
  AnalyticsSdk::ReportEvent("skin_unlock", AnalyticsParams{
                                               {"skin_type", skin_type},
                                               {"skin_name", skin_name},
                                               {"skin_rarity", skin_rarity},
                                               {"unlock_type", unlock_type},
                                           });
}
