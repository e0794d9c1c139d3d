#pragma once
// The game executable run as a player or CI would, for the level tests that
// look at it from outside (a whole level in play, --validate on changed assets).
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace level_test {

struct GameRun {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string output;  // stdout and stderr
};

inline GameRun RunTurf(const std::string& args) {
  GameRun r;
  const std::string cmd = std::string("'") + TURF_GAME_EXE + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace level_test
