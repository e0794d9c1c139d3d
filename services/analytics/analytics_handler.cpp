#include "services/analytics/analytics_handler.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "services/ads/ads_system.h"
#include "services/analytics/logger_analytics.h"
#include "services/analytics/orlek_analytics.h"

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

AnalyticsHandler::AnalyticsHandler() = default;
AnalyticsHandler::~AnalyticsHandler() = default;

void AnalyticsHandler::OnInit() {
  _adsSystem = engine::FindObjectOfType<AdsSystem>();
  _wasSentTransition = false;
  _providers.clear();
  _providers.push_back(std::make_unique<LoggerAnalytics>());
  _providers.push_back(std::make_unique<OrlekAnalytics>());
}

void AnalyticsHandler::LevelStart(int index, const std::string& level_name, int level_count,
                                  const std::string& level_diff, int level_loop,
                                  const std::string& level_type, const std::string& game_mode) {
  for (auto& p : _providers)
    p->LevelStart(index, level_name, level_count, level_diff, level_loop, level_type, game_mode);
}

void AnalyticsHandler::LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                                   const std::string& level_diff, int level_loop,
                                   const std::string& level_type, const std::string& game_mode,
                                   const std::string& result, int time, int progress) {
  // A "game_closed" report speaks for the level the app was left in last
  // time; it must not use up this scene's one level-end report, or the
  // level now being played would never report its own end.
  const bool aboutEarlierLevel = result == "game_closed";
  if (_wasSentTransition && !aboutEarlierLevel) return;
  for (auto& p : _providers)
    p->LevelFinish(lvl_number, lvl_name, lvl_count, level_diff, level_loop, level_type, game_mode,
                   result, time, progress);
  if (!aboutEarlierLevel) _wasSentTransition = true;
}

void AnalyticsHandler::LevelFail(int index, int totalSeconds) {
  if (_wasSentTransition) return;
  for (auto& p : _providers) p->FailLevel(index, totalSeconds);
  _wasSentTransition = true;
}

void AnalyticsHandler::Restart(int index, int totalSeconds) {
  if (_wasSentTransition) return;
  for (auto& p : _providers) p->Restart(index, totalSeconds);
  _wasSentTransition = true;
}

void AnalyticsHandler::AdAvailable(const std::string& adType, const std::string& placement,
                                   bool result) {
  const std::string text = result ? "success" : "not_available";
  for (auto& p : _providers) p->AdsAvailable(adType, placement, text);
}

void AnalyticsHandler::AdStarted(const std::string& adType, const std::string& placement,
                                 const std::string& result) {
  for (auto& p : _providers) p->AdsStarted(adType, placement, result);
}

void AnalyticsHandler::AdWatch(const std::string& adType, const std::string& placement,
                               const std::string& result) {
  // The report lives on this handler: if its scene ends within the delay,
  // the report is never sent. An inactive handler refuses the routine (with
  // the engine's warning) and the report is dropped the same way.
  StartCoroutine(AdWatchRoutine(adType, placement, result));
}

engine::Routine AnalyticsHandler::AdWatchRoutine(std::string adType, std::string placement,
                                                 std::string result) {
  co_await engine::WaitSeconds{kAdWatchDelaySeconds};
  const std::string refined = RefineWatchResult(result);
  for (auto& p : _providers) p->AdsWatch(adType, placement, refined);
}

std::string AnalyticsHandler::RefineWatchResult(const std::string& result) const {
  if (result != "watched") return "canceled";
  // The flag is the one the last rewarded ad left, also for an interstitial.
  AdsSystem* ads = _adsSystem.get();
  return ads && ads->ReturnClickedReward() ? "clicked" : "watched";
}

void AnalyticsHandler::BuySkin(const std::string& skin_type, const std::string& skin_name,
                               const std::string& skin_rarity, const std::string& unlock_type) {
  const std::string type = Lower(skin_type), name = Lower(skin_name), rarity = Lower(skin_rarity),
                    unlock = Lower(unlock_type);
  for (auto& p : _providers) p->BuySkin(type, name, rarity, unlock);
}

void AnalyticsHandler::CustomEvent(const std::string& /*id*/) {
  // Custom events are not reported from the game.
}

TURF_REGISTER_COMPONENT(AnalyticsHandler, "AnalyticsHandler", engine::Behaviour) {}
