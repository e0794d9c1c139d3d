#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace {
constexpr const char* kUsage =
    "usage: turf [--headless] [--data-dir DIR] [--assets DIR] [--scene N] [--frames N | --seconds S]\n"
    "            [--fixed-dt S] [--seed N] [--autoplay] [--dev] [--screenshot FILE] [--summary FILE]\n"
    "            [--validate] [--log-level info|warning|error] [--network auto|on|off]";
}

std::optional<int> ParseOptions(int argc, char** argv, GameOptions& o) {
  CLI::App app{"turf: lead your gang, take the district."};
  app.add_flag("--headless", o.headless, "run without a window, GPU or audio device");
  app.add_option("--data-dir", o.dataDir, "where prefs, log and caches live");
  app.add_option("--assets", o.assetsDir, "the assets folder");
  app.add_option("--scene", o.scene, "start in this build index instead of the boot scene")
      ->check(CLI::NonNegativeNumber);
  auto* frames = app.add_option("--frames", o.frames, "stop after this many frames")
                     ->check(CLI::NonNegativeNumber);
  auto* seconds = app.add_option("--seconds", o.seconds, "stop after this many game seconds")
                      ->check(CLI::NonNegativeNumber);
  frames->excludes(seconds);
  auto* fixedDt = app.add_option("--fixed-dt", o.fixedDt,
                                 "frame step in seconds (headless; windowed only when given)")
      ->check(CLI::Range(0.0001, 1.0 / 3.0));
  app.add_option("--seed", o.seed, "seed of the random generator");
  app.add_flag("--autoplay", o.autoplay, "a built-in player plays through the screens");
  app.add_flag("--dev", o.dev, "developer keys: F9 wins and F10 loses a level in play");
  app.add_option("--screenshot", o.screenshot, "windowed: write a PNG of the last frame");
  app.add_option("--summary", o.summary, "write a JSON summary of the run");
  app.add_flag("--validate", o.validate, "load every asset, bake every navigation mesh, exit");
  app.add_option("--log-level", o.logLevel, "info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  app.add_option("--network", o.network, "network reachability: auto (the machine's), on or off")
      ->check(CLI::IsMember({"auto", "on", "off"}));
  try {
    app.parse(argc, argv);
    o.fixedDtGiven = fixedDt->count() > 0;
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "turf: %s\n%s\n", e.what(), kUsage);
    return 2;
  }
  return std::nullopt;
}
