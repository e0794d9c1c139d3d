#pragma once
// Runs the built turf executable as a player or CI would, from the source
// tree, with no display (so a windowed start fails the way it does in CI).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace turf_test {

struct RunResult {
  int status = -1;     // exit status; -1 when killed by a signal
  std::string output;  // stdout and stderr together
};

inline RunResult RunTurf(const std::string& args, const std::string& env = "") {
  std::string cmd = std::string("cd '") + TURF_SOURCE_DIR + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                    env + " '" + TURF_GAME_EXE + "' " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder per test, removed after it.
class TurfRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("turf_run_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string DataDir(const std::string& name = "data") const {
    return "--data-dir '" + (dir / name).string() + "'";
  }
  // A copy of the shipped assets to break.
  std::filesystem::path CopyAssets() const {
    auto assets = dir / "assets";
    std::filesystem::copy(std::filesystem::path(TURF_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    return assets;
  }
  std::filesystem::path dir;
};

}  // namespace turf_test
