/*
 * Turns argv into a filled GameOptions, or into a printed message and an exit status. CLI11
 * matches the flags, checks the word choices and enforces which flags exclude or need one another.
 * Numeric values are bound as text and read after the parse by ParseWholeFlag and ParseNumberFlag,
 * so their range errors are worded here. Text and bool flags go straight into the caller's struct
 * during the parse, while a numeric field is set once its text has passed, so a refused command
 * line can leave the struct partly filled.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <iostream>
#include <limits>

#include "engine/platform/log.h"

namespace {
// Printed under an error message by fail() in ParseOptions; --help prints the library's generated
// help instead. A flag added there has to be added here by hand too.
constexpr const char* kUsage =
    "usage: turf [--headless] [--data-dir DIR] [--assets DIR] [--scene N] [--frames N | --seconds S]\n"
    "            [--fixed-dt S] [--seed N] [--autoplay[=play|idle]] [--dev] [--screenshot FILE]\n"
    "            [--screenshot-at S:FILE ... [--shots-only]] [--summary FILE]\n"
    "            [--validate] [--log-level info|warning|error] [--network auto|on|off]\n"
    "            [--record FILE | --replay FILE [--replay-speed X]]";

// Command-line text is escaped before it is echoed, so control characters in an argument do not
// reach the terminal through these messages.
std::string Quoted(std::string_view text) { return "'" + engine::EscapeForLog(text, 40) + "'"; }

// %g drops trailing zeros and keeps six significant digits: 0.05 prints as "0.05" where
// std::to_string gives "0.050000", and 1/3 prints as "0.333333".
std::string Shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// Malformed text is tested before size, so each gets its own message. On overflow from_chars still
// moves ptr past all the digits, which lets a 30-digit number through the first test to be
// reported as too large. With a max of 2147483647, "12x" fails the first test and "2147483648" the
// second. out is written on success alone.
bool ParseWholeFlag(std::string_view flag, std::string_view text, uint64_t max, uint64_t& out,
                    std::string& error) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes neither a sign nor spaces, so "-1" and "+1" fail here
  // instead of wrapping round to a huge seed.
  if (text.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    error = std::string(flag) + ": expected a whole number of 0 or more, got " + Quoted(text);
    return false;
  }
  if (ec == std::errc::result_out_of_range || value > max) {
    error = std::string(flag) + ": expected a whole number of at most " + std::to_string(max) +
            ", got " + Quoted(text);
    return false;
  }
  out = value;
  return true;
}

// from_chars takes exponents and a minus sign here, so "1e3" reads as 1000 and "-1" is left to the
// min test. A value too large for a double, such as "1e999", sets ec and is refused. Both bounds
// are inclusive, and out keeps its old value on failure.
bool ParseNumberFlag(std::string_view flag, std::string_view text, double min, double max,
                     double& out, std::string& error) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // NaN compares false with every bound, so a run told to stop at NaN seconds
  // would never stop: only finite numbers get through.
  bool ok = !text.empty() && ptr == end && ec == std::errc() && std::isfinite(value) &&
            value >= min && value <= max;
  if (ok) {
    out = value;
    return true;
  }
  // An infinite max means no upper bound, and the wording follows: --seconds says "of 0 or more",
  // --replay-speed says "from 0.05 to 20".
  error = std::string(flag) + ": expected a number " +
          (std::isinf(max) ? "of " + Shortest(min) + " or more"
                           : "from " + Shortest(min) + " to " + Shortest(max)) +
          ", got " + Quoted(text);
  return false;
}

std::optional<int> ParseOptions(int argc, char** argv, GameOptions& o) {
  CLI::App app{"turf: lead your gang, take the district."};
  // Numbers arrive as text and are read by the strict readers above: the
  // library's own checks print ranges of 300 digits and call "abc" out of range.
  std::string sceneText, framesText, secondsText, fixedDtText, seedText, speedText;
  app.add_flag("--headless", o.headless, "run without a window, GPU or audio device");
  app.add_option("--data-dir", o.dataDir, "where prefs, log and caches live");
  app.add_option("--assets", o.assetsDir, "the assets folder");
  auto* scene = app.add_option("--scene", sceneText,
                               "start in this build index instead of the boot scene");
  auto* frames = app.add_option("--frames", framesText,
                                "stop after this many frames (at most " +
                                    std::to_string(kMaxFrames) + ")");
  auto* seconds = app.add_option("--seconds", secondsText, "stop after this many game seconds");
  // The exclusion works both ways, whichever of the two flags comes first on the command line.
  frames->excludes(seconds);
  auto* fixedDt = app.add_option("--fixed-dt", fixedDtText,
                                 "frame step in seconds, 0.0001 to 1/3 (headless; windowed only "
                                 "when given)");
  auto* seed = app.add_option("--seed", seedText,
                              "seed of the random generator, 0 to 18446744073709551615");
  // A bare --autoplay plays; --autoplay=idle presses play and leaves the leader standing.
  auto* autoplay = app.add_flag("--autoplay{play}", o.autoplayMode,
                                "a built-in player plays through the screens (idle: the leader "
                                "stands where play begins)")
                       ->check(CLI::IsMember({"play", "idle"}));
  app.add_flag("--dev", o.dev, "developer keys: F9 wins and F10 loses a level in play");
  app.add_option("--screenshot", o.screenshot, "windowed: write a PNG of the last frame");
  std::vector<std::string> shotsText;
  auto* shotsAt = app.add_option("--screenshot-at", shotsText,
                                 "windowed: write a PNG at game time S (S:FILE, repeatable)");
  app.add_flag("--shots-only", o.shotsOnly,
               "with --screenshot-at: draw only the game second before each shot, unpaced")
      ->needs(shotsAt);
  app.add_option("--summary", o.summary, "write a JSON summary of the run");
  app.add_flag("--validate", o.validate, "load every asset, bake every navigation mesh, exit");
  app.add_option("--log-level", o.logLevel,
                 "what the console shows: info, warning (default) or error; log.txt keeps all")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  app.add_option("--network", o.network, "network reachability: auto (the machine's), on or off")
      ->check(CLI::IsMember({"auto", "on", "off"}));
  auto* record = app.add_option("--record", o.record, "write every input of the run to FILE");
  auto* replay = app.add_option("--replay", o.replay, "play the run recorded in FILE");
  auto* speed = app.add_option("--replay-speed", speedText,
                               "windowed replay: game time per real second, 0.05 to 20");
  record->excludes(replay);
  speed->needs(replay);
  // What the recording fixes cannot be asked for again beside it.
  for (CLI::Option* fixed : {scene, frames, seconds, fixedDt, seed}) replay->excludes(fixed);
  // These names are looked up among the options already added, and an unknown one throws outside
  // the try below, so this loop must stay after the add calls for all three.
  for (const char* name : {"--autoplay", "--dev", "--network"}) replay->excludes(name);
  // Returns the status as well as printing, so a caller can leave with "return fail(...)".
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "turf: %s\n%s\n", message.c_str(), kUsage);
    return 2;
  };
  // CallForHelp derives from ParseError, so its handler must come first; otherwise --help would be
  // printed as an error and exit with 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  // The count has to decide this, because autoplayMode holds "play" even when the flag is absent.
  o.autoplay = autoplay->count() > 0;
  std::string error;
  uint64_t whole = 0;
  double number = 0;
  if (scene->count() > 0) {
    // The INT_MAX bound makes the cast to int lossless.
    if (!ParseWholeFlag("--scene", sceneText, INT_MAX, whole, error)) return fail(error);
    o.scene = static_cast<int>(whole);
  }
  if (frames->count() > 0) {
    if (!ParseWholeFlag("--frames", framesText, kMaxFrames, whole, error)) return fail(error);
    o.frames = static_cast<long long>(whole);
  }
  if (seconds->count() > 0) {
    if (!ParseNumberFlag("--seconds", secondsText, 0.0, std::numeric_limits<double>::infinity(),
                         number, error))
      return fail(error);
    o.seconds = number;
  }
  if (fixedDt->count() > 0) {
    if (!ParseNumberFlag("--fixed-dt", fixedDtText, kMinFixedDt, kMaxFixedDt, number, error))
      return fail(error);
    o.fixedDt = static_cast<float>(number);
    // Kept apart because fixedDt has a default of 1/60, from which nobody could tell whether the
    // step was asked for.
    o.fixedDtGiven = true;
  }
  if (seed->count() > 0) {
    if (!ParseWholeFlag("--seed", seedText, std::numeric_limits<uint64_t>::max(), whole, error))
      return fail(error);
    o.seed = whole;
  }
  for (const std::string& shot : shotsText) {
    // The time is all before the first colon, so a file name may hold colons.
    const size_t colon = shot.find(':');
    // "12.5:out/a:b.png" splits at index 4 into 12.5 and "out/a:b.png". "5:" is refused here for
    // its empty file name; ":a.png" passes and is refused by the number reader for its empty time.
    if (colon == std::string::npos || colon + 1 == shot.size())
      return fail("--screenshot-at: expected S:FILE (a game time and a file), got " + Quoted(shot));
    if (!ParseNumberFlag("--screenshot-at", std::string_view(shot).substr(0, colon), 0.0,
                         std::numeric_limits<double>::infinity(), number, error))
      return fail(error);
    o.screenshotsAt.emplace_back(number, shot.substr(colon + 1));
  }
  // Shots for the same time keep their command-line order: 5:a, 2:b, 5:c becomes 2:b, 5:a, 5:c.
  std::stable_sort(o.screenshotsAt.begin(), o.screenshotsAt.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (speed->count() > 0) {
    if (!ParseNumberFlag("--replay-speed", speedText, kMinReplaySpeed, kMaxReplaySpeed, number,
                         error))
      return fail(error);
    o.replaySpeed = number;
  }
  return std::nullopt;
}
