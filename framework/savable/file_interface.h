#pragma once
// Where the savable store's bytes live. The store talks only to this
// interface so that it can be given other storage (tests, a cloud slot).
#include <cstdint>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Template::Scripts::Savable {

struct WriteResult {
  bool ok = true;
  std::string error;  // why it failed, for the log
};

class IFileInterface {
 public:
  virtual ~IFileInterface() = default;
  // Replaces the whole content of the file, creating it if needed. Called
  // from the store's worker thread only.
  virtual WriteResult WriteBytes(const std::string& filePath, std::span<const uint8_t> bytes) = 0;
  // All bytes of the file; empty when there is no file.
  virtual std::vector<uint8_t> ReadBytes(const std::string& filePath) = 0;
};

// The device's file system. A write goes to "<path>.tmp" beside the file,
// is flushed to disk, and is then renamed over the file, so a crash or power
// cut mid-write leaves either the old content or the new, never a torn mix.
class DotNetReadFileInterface : public IFileInterface {
 public:
  WriteResult WriteBytes(const std::string& filePath, std::span<const uint8_t> bytes) override;
  // A file that exists but cannot be read logs one error line and reads as
  // empty. Its content is still the player's: later writes to that path are
  // refused, so an empty store never replaces data it failed to read.
  std::vector<uint8_t> ReadBytes(const std::string& filePath) override;

  static std::string TempPathFor(const std::string& filePath) { return filePath + ".tmp"; }

 private:
  std::mutex mutex_;
  std::set<std::string> unreadable_;
};

// Kept for the code that names it; it holds nothing.
class FileUtils {};

}  // namespace Template::Scripts::Savable
