#pragma once
// Test helpers for files: a fresh directory under the system's temp folder,
// removed with everything in it when the test ends, and whole-file read/write.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace turf_test {

class TempDir {
 public:
  explicit TempDir(const std::string& tag = "platform") {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("turf-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // Put write permission back first, in case a test took it away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs `body` in a forked child and returns its exit status (100 when it did
// not exit normally); the child never returns into the test framework.
inline int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) std::_Exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// As InChild, but the child gives up root first (permission bits do not stop
// root), so that a file made unreadable or read-only with chmod really is so.
// The child runs as the unprivileged "nobody" ids; paths it must reach need to
// be open to others.
inline int InChildWithoutRoot(const std::function<int()>& body) {
  return InChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 101;
    return body();
  });
}

}  // namespace turf_test
