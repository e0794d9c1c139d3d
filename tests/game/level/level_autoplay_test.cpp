// The first district played through by the autoplayer: it must win in play,
// before the developer-key fallback, within ten minutes of game time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int status = -1;
  std::string output;
};

GameRun RunTurf(const std::string& args) {
  GameRun r;
  const std::string cmd = std::string("'") + TURF_GAME_EXE + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  r.status = pclose(p);
  return r;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelAutoplay, WinsTheFirstDistrictInPlayWithinTenMinutes) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const fs::path dir =
      fs::temp_directory_path() /
      ("turf_level_win_" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);
  const GameRun r =
      RunTurf("--headless --autoplay --scene 2 --seconds 600 --assets '" +
              std::string(TURF_SOURCE_DIR) + "/assets' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("not decided in play"), std::string::npos)
      << "the level was ended by the developer keys";
  EXPECT_EQ(r.output.find("You Lost!"), std::string::npos);

  // The first level-finish report is a win, with its game time in seconds.
  const std::string analytics = ReadAll(dir / "analytics.jsonl");
  const size_t at = analytics.find("\"event\":\"level_finish\"");
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string line = analytics.substr(at, analytics.find('\n', at) - at);
  EXPECT_NE(line.find("\"result\":\"win\""), std::string::npos) << line;
  const size_t t = line.find("\"time\":");
  ASSERT_NE(t, std::string::npos) << line;
  EXPECT_LT(std::stoi(line.substr(t + 7)), 600) << line;
  fs::remove_all(dir);
}

}  // namespace
