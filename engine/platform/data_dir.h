#pragma once
// The data directory: where prefs.sqlite3, log.txt, analytics.jsonl, the
// navigation cache and screenshots live.
//
// Chosen in this order: the --data-dir flag, $TURF_DATA_DIR, $XDG_DATA_HOME/turf,
// ~/.local/share/turf. Empty variables count as unset, and a relative
// $XDG_DATA_HOME is ignored, as the XDG rules ask.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/status.h"

namespace engine {

// Reads an environment variable; null when unset. Tests pass their own.
using EnvLookup = std::function<const char*(const char* name)>;

struct DataDirResult {
  std::filesystem::path path;  // set even on error, when a candidate was found
  PlatformStatus status;
};

// Picks the directory without touching the disk. `flag` is the --data-dir
// value when the flag was given.
DataDirResult ChooseDataDir(const std::optional<std::string>& flag, const EnvLookup& env);

// Creates `dir` with its parents when missing and checks that a file can be
// created in it. The error names the path.
PlatformStatus PrepareDataDir(const std::filesystem::path& dir);

// ChooseDataDir from the real environment, then PrepareDataDir.
DataDirResult ResolveDataDir(const std::optional<std::string>& flag);

}  // namespace engine
