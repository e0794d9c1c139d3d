/*
 * Turns each analytics report into one line of the engine log, wrapped in red colour tags. Ad
 * reports share AdLine, and the start and finish of a level share LevelMiddle, so a change to
 * either helper alters several lines at once. Nothing is kept between calls, so the reports can
 * come in any order.
 */
#include "services/analytics/logger_analytics.h"

#include <fmt/format.h>

#include "engine/platform/log.h"

namespace {

// `head` is made a std::string before the joins, since two plain C strings cannot be added.
// Example: "AdWatch", "rewarded", "shop" and "clicked" give "AdWatch:AdType:rewarded:
// Placement:shop: Result:clicked" between the tags.
std::string AdLine(const char* head, const std::string& adType, const std::string& placement,
                   const std::string& result) {
  return std::string("<color=red>") + head + ":AdType:" + adType + ": Placement:" + placement +
         ": Result:" + result + "</color>";
}

// The part both level lines share: count, difficulty, loop, type and mode,
// each value before its label, and the type straight after " level_loop:".
std::string LevelMiddle(int level_count, const std::string& level_diff, int level_loop,
                        const std::string& level_type, const std::string& game_mode) {
  // Example: 12, "easy", 1, "normal" and "classic" build " 12 level_count: easy level_diff: 1
  // level_loop:normal level_type: classic game_mode".
  std::string part = fmt::format(" {0} level_count: {1} level_diff:", level_count, level_diff);
  part += fmt::format(" {0} level_loop:", level_loop);
  part += level_type;
  part += " level_type: ";
  part += game_mode;
  part += " game_mode";
  return part;
}

}  // namespace

// The handler does not forward custom events, so this runs only when something calls the
// destination directly.
void LoggerAnalytics::CustomEvent(const std::string& id) {
  engine::Log("<color=red>Custom_" + id + "</color>");
}

void LoggerAnalytics::LevelStart(int index, const std::string& level_name, int level_count,
                                 const std::string& level_diff, int level_loop,
                                 const std::string& level_type, const std::string& game_mode) {
  // The name goes in as an argument and not as part of the format text, so braces in a level name
  // are printed as they are. The colour tag opened here is closed after the middle part.
  std::string line = fmt::format("<color=red>LevelStart_{0}: {1} level_name:", index, level_name);
  line += LevelMiddle(level_count, level_diff, level_loop, level_type, game_mode);
  line += "</color> ";
  engine::Log(line);
}

void LoggerAnalytics::LevelFinish(int lvl_number, const std::string& lvl_name, int lvl_count,
                                  const std::string& level_diff, int level_loop,
                                  const std::string& level_type, const std::string& game_mode,
                                  const std::string& result, int time, int progress) {
  std::string line = fmt::format("<color=red>LevelFinish_{0}: {1} lvl_name:", lvl_number, lvl_name);
  line += LevelMiddle(lvl_count, level_diff, level_loop, level_type, game_mode);
  line += fmt::format("{0} result: {1} time:", result, time);
  line += fmt::format(" {0} progress</color> ", progress);
  engine::Log(line);
}

void LoggerAnalytics::FailLevel(int level, int totalSeconds) {
  engine::Log(fmt::format("<color=red>FailLevel_{0}: {1} seconds</color>", level, totalSeconds));
}

// Keeps a label of its own, so the log tells a restart from a failure, which the SDK destination
// does not.
void LoggerAnalytics::Restart(int level, int totalSeconds) {
  engine::Log(fmt::format("<color=red>Restart_{0}: {1} seconds</color>", level, totalSeconds));
}

void LoggerAnalytics::AdsAvailable(const std::string& adType, const std::string& placement,
                                   const std::string& result) {
  engine::Log(AdLine("AdAvailable", adType, placement, result));
}

void LoggerAnalytics::AdsStarted(const std::string& adType, const std::string& placement,
                                 const std::string& result) {
  engine::Log(AdLine("AdStarted", adType, placement, result));
}

void LoggerAnalytics::AdsWatch(const std::string& adType, const std::string& placement,
                               const std::string& result) {
  engine::Log(AdLine("AdWatch", adType, placement, result));
}

void LoggerAnalytics::BuySkin(const std::string& skin_type, const std::string& skin_name,
                              const std::string& skin_rarity, const std::string& unlock_type) {
  // Through the handler these four values arrive already in lower case; nothing is converted here.
  engine::Log("<color=red>SkinType:" + skin_type + "||SkinName:" + skin_name +
              "||SkinRarity:" + skin_rarity + "||UnlockType:" + unlock_type + "</color>");
}
