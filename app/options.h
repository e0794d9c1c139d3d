#pragma once
// The command line of the turf executable.
#include <optional>
#include <string>

struct GameOptions {
  bool headless = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  std::optional<int> scene;
  std::optional<long long> frames;
  std::optional<double> seconds;
  float fixedDt = 1.0f / 60.0f;
  bool fixedDtGiven = false;  // windowed runs then step by it too (reproducible demos)
  unsigned long long seed = 0;
  bool autoplay = false;
  bool dev = false;  // developer keys (win/lose by key) and the autoplay's key fallback
  std::optional<std::string> screenshot;
  std::optional<std::string> summary;
  bool validate = false;
  std::string logLevel = "info";
  std::optional<std::string> network;  // auto, on or off
};

// Parses argv. Returns the exit status to leave with (0 after --help, 2 for a
// bad flag or value, having printed a usage line), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, GameOptions& out);
