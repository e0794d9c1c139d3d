#pragma once
// The command line of the turf executable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GameOptions {
  bool headless = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  std::optional<int> scene;
  std::optional<long long> frames;  ///< [frames] [0, kMaxFrames]
  std::optional<double> seconds;    ///< [s] [>=0, finite]
  float fixedDt = 1.0f / 60.0f;     ///< [s] [kMinFixedDt, kMaxFixedDt]
  bool fixedDtGiven = false;  // windowed runs then step by it too (reproducible demos)
  uint64_t seed = 0;          ///< [0, 2^64-1] as written
  bool autoplay = false;
  // What the autoplayer does in a level: "play" it, or press play and leave
  // the leader standing ("idle"), which is how a level is lost to the rivals.
  std::string autoplayMode = "play";
  bool dev = false;  // developer keys (win/lose by key) and the autoplay's key fallback
  std::optional<std::string> screenshot;
  // Windowed: a PNG of the first frame at or past each game time, in the
  // order of the times (--screenshot-at S:FILE, as often as wanted).
  std::vector<std::pair<double, std::string>> screenshotsAt;
  // Draws only the last game second before each of those shots and does not
  // pace the frames (each steps by the fixed step): an unattended picture
  // run, many times faster on a software renderer. The game plays frame for
  // frame the same.
  bool shotsOnly = false;
  std::optional<std::string> summary;
  bool validate = false;
  // What the console shows; log.txt keeps every line whatever this says.
  std::string logLevel = "warning";
  std::optional<std::string> network;  // auto, on or off
  // Every input of the run into this file (docs/replay.md).
  std::optional<std::string> record;
  // Plays the run recorded in this file; the recording brings its own seed,
  // scene, step, autoplay and the rest, so those flags are refused beside it.
  std::optional<std::string> replay;
  std::optional<double> replaySpeed;  ///< [x] [kMinReplaySpeed, kMaxReplaySpeed] windowed replay
};

// A billion frames is over six months of play at 60 frames a second: far past
// any test or demo, and well inside every counter that frames feed.
inline constexpr long long kMaxFrames = 1'000'000'000;
inline constexpr double kMinFixedDt = 0.0001;
inline constexpr double kMaxFixedDt = 1.0 / 3.0;  // the engine's longest frame step
inline constexpr double kMinReplaySpeed = 0.05;
inline constexpr double kMaxReplaySpeed = 20.0;

// Parses argv. Returns the exit status to leave with (0 after --help, 2 for a
// bad flag or value, having printed one line naming the flag and a usage
// line), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, GameOptions& out);

// The strict readers behind the numeric flags, each false with one message
// naming the flag ("--frames: expected a whole number of 0 or more, got
// 'abc'"). Whole numbers are plain decimal digits: no sign, exponent or
// fraction, so "-1", "1e3" and "2.0" are refused rather than rounded.
bool ParseWholeFlag(std::string_view flag, std::string_view text, uint64_t max, uint64_t& out,
                    std::string& error);
// A finite decimal number within [min, max]; NaN and infinities are refused.
bool ParseNumberFlag(std::string_view flag, std::string_view text, double min, double max,
                     double& out, std::string& error);
