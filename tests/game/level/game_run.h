#pragma once
// The game executable run as a player or CI would, for the level tests that
// look at it from outside (a whole level in play, --validate on changed assets).
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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

// The levels of the build list in `assets` (build.json's scenes from index 2 on, the city left out), as their
// paths under the assets folder; empty when the list cannot be read.
inline std::vector<std::string> BuildLevelPaths(const std::filesystem::path& assets) {
  const nlohmann::json build =
      nlohmann::json::parse(ReadAll(assets / "build.json"), nullptr, false, /*ignore_comments=*/true);
  std::vector<std::string> out;
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) return out;
  const nlohmann::json& scenes = build["scenes"];
  for (size_t i = 2; i < scenes.size(); ++i)
    if (!scenes[i].value("city", false)) out.push_back(scenes[i].value("path", ""));
  return out;
}

// Every stored preference of a prefs file, key -> "kind:value" ("int:1",
// "string:hub"); empty when the file cannot be opened.
inline std::map<std::string, std::string> ReadStoredPrefs(const std::filesystem::path& file) {
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
          const unsigned char* t = sqlite3_column_text(st, i);
          return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out[text(0)] = text(1) + ":" + text(2);
      }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace level_test
