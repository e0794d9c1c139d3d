#pragma once
// Shared pieces of the savable store's tests: a scratch folder and an
// in-memory file interface that records every write.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/savable/file_interface.h"

namespace savable_test {

namespace fs = std::filesystem;
using Template::Scripts::Savable::IFileInterface;
using Template::Scripts::Savable::WriteResult;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // The process id and a random number keep test processes that run side by side out of each
    // other's folder.
    path_ = fs::temp_directory_path() /
            ("turf_savable_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, which must not happen in a
    // destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Fixture(const std::string& name) {
  return ReadAll(fs::path(TURF_FIXTURES_DIR) / "savable" / name);
}

// Polls `done` until it holds or `limit` passes.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
  // A steady clock is used so that a change of the system time cannot stretch or cut the wait.
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

class MemoryFile : public IFileInterface {
 public:
  enum class Mode { Ok, Fail, Throw };

  WriteResult WriteBytes(const std::string& path, std::span<const uint8_t> bytes) override {
    std::lock_guard lock(mutex_);
    // Counted before the mode is checked, so failed and throwing writes show up in Attempts but
    // not in Writes.
    ++attempts_;
    if (mode_ == Mode::Throw) throw std::runtime_error("device gone");
    if (mode_ == Mode::Fail) return {false, "disk full"};
    files_[path].assign(bytes.begin(), bytes.end());
    // Successful writes to any path land here in order, while files_ keeps just the latest content
    // per path.
    history_.emplace_back(bytes.begin(), bytes.end());
    return {};
  }
  std::vector<uint8_t> ReadBytes(const std::string& path) override {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    return it == files_.end() ? std::vector<uint8_t>{} : it->second;
  }

  // Seeds a file without counting it as a write.
  void Put(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
  }
  std::vector<uint8_t> Get(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Asking for an unknown path adds an empty entry; ReadBytes does not.
    return files_[path];
  }
  // Takes effect from the next write, since a write in progress holds the mutex.
  void SetMode(Mode m) {
    std::lock_guard lock(mutex_);
    mode_ = m;
  }
  int Writes() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(history_.size());
  }
  int Attempts() {
    std::lock_guard lock(mutex_);
    return attempts_;
  }
  std::vector<std::vector<uint8_t>> History() {
    std::lock_guard lock(mutex_);
    return history_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::vector<std::vector<uint8_t>> history_;
  int attempts_ = 0;
  Mode mode_ = Mode::Ok;
};

}  // namespace savable_test
