/*
 * Settles where the game keeps its files, then proves that the place can be used. The choice looks
 * only at the flag and an injected environment lookup, and the first usable candidate wins. The
 * disk is touched afterwards, and only if the choice succeeded; either step reports failure
 * through a status.
 */
#include "engine/platform/data_dir.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> NonEmpty(const EnvLookup& env, const char* name) {
  // Calling an empty std::function would throw, so a missing lookup reads as an unset variable.
  const char* v = env ? env(name) : nullptr;
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

}  // namespace

DataDirResult ChooseDataDir(const std::optional<std::string>& flag, const EnvLookup& env) {
  DataDirResult r;
  if (flag) {
    // A given but empty flag is an error and does not fall through to the environment.
    if (flag->empty()) {
      r.status = PlatformStatus::Error("DATA: --data-dir was given an empty path");
      return r;
    }
    r.path = *flag;
    return r;
  }
  if (auto v = NonEmpty(env, "TURF_DATA_DIR")) {
    r.path = *v;
    return r;
  }
  // With /data here the result is /data/turf, whereas TURF_DATA_DIR above is used unchanged.
  if (auto v = NonEmpty(env, "XDG_DATA_HOME"); v && fs::path(*v).is_absolute()) {
    r.path = fs::path(*v) / "turf";
    return r;
  }
  if (auto home = NonEmpty(env, "HOME")) {
    r.path = fs::path(*home) / ".local" / "share" / "turf";
    return r;
  }
  r.status = PlatformStatus::Error(
      "DATA: no data directory: pass --data-dir or set TURF_DATA_DIR, XDG_DATA_HOME or HOME");
  return r;
}

PlatformStatus PrepareDataDir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    return PlatformStatus::Error(
        fmt::format("DATA: cannot create data directory {}: {}", dir.string(), ec.message()));
  }
  if (!fs::is_directory(dir, ec)) {
    return PlatformStatus::Error(
        fmt::format("DATA: data directory {} is not a directory", dir.string()));
  }
  // Permission bits do not tell the whole story (read-only mounts, ACLs), so
  // try what the game will do: create a file.
  fs::path probe = dir / fmt::format(".write-test-{}", static_cast<long>(::getpid()));
  // O_EXCL makes the probe fail rather than open a file that already has this name.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved first because building the message may overwrite errno.
    int err = errno;
    return PlatformStatus::Error(fmt::format("DATA: data directory {} is not writable: {}",
                                             dir.string(), std::strerror(err)));
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

DataDirResult ResolveDataDir(const std::optional<std::string>& flag) {
  DataDirResult r = ChooseDataDir(flag, [](const char* name) { return std::getenv(name); });
  if (!r.status) return r;
  r.status = PrepareDataDir(r.path);
  return r;
}

}  // namespace engine
