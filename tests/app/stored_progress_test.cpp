// What the player has stored is never lost at start or at a kill.
//
// The game killed (SIGKILL) at random moments of a headless autoplay, a few
// dozen times over one data folder, as a phone kills an app in the
// background: after every kill the prefs file passes SQLite's integrity check,
// no stored counter has gone down, the analytics file has no event glued onto
// another, and the next start runs. And a prefs file the game may not write is
// refused at start, before a session is played into it for nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Keys whose value only ever grows in play; a drop means lost progress.
const char* const kGrowingKeys[] = {"AcceptedTerms", "TotalLvlCount", "TotalFinishedScenes",
                                    "CurrentScene", "LvlLoop"};

struct GameRun {
  int exitStatus = -1;  // -1: killed
  double seconds = 0;
};

// Starts the game with `args`, output to `log`, and sends SIGKILL after
// `killAfter` (never, when negative) unless it has ended by then. `dropRoot`:
// the game runs as the unprivileged "nobody" ids (permission bits do not stop
// root).
GameRun RunGame(const std::vector<std::string>& args, const fs::path& log, double killAfter,
                bool dropRoot = false) {
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (dropRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(126);
    std::vector<char*> argv;
    std::string exe = TURF_GAME_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    std::_Exit(127);
  }
  GameRun run;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (killAfter >= 0 && elapsed >= killAfter) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

// "ok", or what the integrity check or the open said.
std::string IntegrityOf(const fs::path& file, std::map<std::string, long long>& ints) {
  ints.clear();
  if (!fs::exists(file)) return "ok";  // killed before the store was opened
  sqlite3* db = nullptr;
  // Opened for writing, as the next start would: that replays the log.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string why = sqlite3_errmsg(db);
    sqlite3_close(db);
    return "cannot open: " + why;
  }
  sqlite3_busy_timeout(db, 2000);
  std::string result = "(no answer)";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE kind = 'int'", -1, &s, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW)
      ints[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
  } else if (result == "ok") {
    // The table is created with the file; a file without it is not ours.
    std::string tables = sqlite3_errmsg(db);
    if (tables.find("no such table") == std::string::npos) result = tables;
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}

// Lines of the analytics file (and its rotated copy) holding more than one
// event: an event written onto a line cut short by a kill.
std::vector<std::string> GluedLines(const fs::path& dir) {
  std::vector<std::string> glued;
  for (const char* name : {"analytics.jsonl", "analytics.jsonl.1"}) {
    std::ifstream in(dir / name, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      size_t first = line.find("{\"time\":");
      if (first != std::string::npos && line.find("{\"time\":", first + 1) != std::string::npos)
        glued.push_back(line);
    }
  }
  return glued;
}

std::string Tail(const fs::path& file, size_t bytes = 2000) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

// A fresh folder of this test process, kept when the test fails.
fs::path FreshDir(const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("turf_" + tag + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Kill, StoredProgressSurvivesKillsAtRandomMomentsOfAnAutoplay) {
  const fs::path dir = FreshDir("kill");
  const fs::path data = dir / "data";
  const fs::path out = dir / "out.txt";
  // The levels' bare screens in place of the districts, so that a run goes
  // through the terms, the hub, a level and its end within a few seconds and
  // every part of it (prefs commits, the navigation cache, analytics) is hit.
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const std::vector<std::string> levels = level_test::BuildLevelPaths(assets);
  ASSERT_FALSE(levels.empty()) << "no levels in " << (assets / "build.json");
  for (const std::string& level : levels)
    fs::copy_file(fs::path(TURF_SOURCE_DIR) / "tools/levelgen/level01_base.json", assets / level,
                  fs::copy_options::overwrite_existing);
  // Each run starts in the first level and ends back in the hub, so every run
  // takes as long as the last (the campaign's runs go on to the next state).
  const std::vector<std::string> args = {"--headless",    "--autoplay", "--dev",
                                         "--scene",       "2",
                                         "--frames",      "900",        "--assets",
                                         assets.string(), "--data-dir", data.string()};

  // Two whole runs first: the first start (terms, the navigation bake), then
  // one as every later start goes, to learn how long a run takes here (the
  // sanitizer build is far slower). They set the base the counters are held to.
  ASSERT_EQ(RunGame(args, out, -1).exitStatus, 0) << Tail(out);
  const GameRun first = RunGame(args, out, -1);
  ASSERT_EQ(first.exitStatus, 0) << Tail(out);
  std::map<std::string, long long> seen, now;
  ASSERT_EQ(IntegrityOf(data / "prefs.sqlite3", seen), "ok");
  ASSERT_GE(seen["TotalLvlCount"], 3) << "the runs ended no level; the kills would test little";

  // Seeded, so a failure repeats; the seed is in the failure's trace.
  constexpr unsigned kSeed = 20261225;
  constexpr int kKills = 40;
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> when(0.0, first.seconds);
  int killed = 0;
  for (int i = 0; i < kKills; ++i) {
    const double at = when(random);
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", kill " + std::to_string(i) + " after " +
                 std::to_string(at) + " s");
    const GameRun run = RunGame(args, out, at);
    if (run.exitStatus >= 0) {
      EXPECT_EQ(run.exitStatus, 0) << Tail(out);
    } else {
      ++killed;
    }
    ASSERT_EQ(IntegrityOf(data / "prefs.sqlite3", now), "ok");
    for (const char* key : kGrowingKeys) {
      EXPECT_GE(now[key], seen[key]) << key << " went down";
      seen[key] = std::max(seen[key], now[key]);
    }
    EXPECT_TRUE(GluedLines(data).empty()) << GluedLines(data).front();
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite3.damaged-1")) << "a kill damaged the store";
    if (HasFatalFailure()) break;
  }
  EXPECT_GE(killed, kKills / 2) << "most runs should be cut short";
  std::printf("killed %d of %d runs of about %.3f s; levels counted %lld\n", killed, kKills,
              first.seconds, seen["TotalLvlCount"]);

  // And a start after all that plays on from where it was.
  const GameRun last = RunGame(args, out, -1);
  EXPECT_EQ(last.exitStatus, 0) << Tail(out);
  ASSERT_EQ(IntegrityOf(data / "prefs.sqlite3", now), "ok");
  EXPECT_GT(now["TotalLvlCount"], seen["TotalLvlCount"]);
  if (!HasFailure()) fs::remove_all(dir);
}

TEST(StoredProgress, PrefsFileTheGameMayNotWriteEndsTheStartWithExitTwo) {
  // Such a file passed the open check, and the session's every commit failed.
  const fs::path dir = FreshDir("readonly");
  const fs::path data = dir / "data";
  const fs::path out = dir / "out.txt";
  const fs::path prefs = data / "prefs.sqlite3";
  const std::vector<std::string> args = {
      "--headless", "--frames",   "30", "--assets", std::string(TURF_SOURCE_DIR) + "/assets",
      "--data-dir", data.string()};
  ASSERT_EQ(RunGame(args, out, -1).exitStatus, 0) << Tail(out);
  ASSERT_TRUE(fs::exists(prefs));
  // Everything else in the folder stays open to the game, as a read-only
  // prefs file alone would be.
  fs::permissions(data, fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    fs::permissions(entry.path(), entry.is_directory()
                                      ? fs::perms::all
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::group_write |
                                            fs::perms::others_read | fs::perms::others_write);
  }
  fs::permissions(prefs, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::map<std::string, long long> before, after;
  ASSERT_EQ(IntegrityOf(prefs, before), "ok");
  fs::resize_file(out, 0);

  const GameRun run = RunGame(args, out, -1, /*dropRoot=*/true);
  EXPECT_EQ(run.exitStatus, 2) << Tail(out);
  EXPECT_NE(Tail(out).find("PREFS: cannot use " + prefs.string() +
                           ": the file is read-only (the game must be able to write it)"),
            std::string::npos)
      << Tail(out);
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite3.damaged-1"));
  fs::permissions(prefs, fs::perms::owner_all);
  ASSERT_EQ(IntegrityOf(prefs, after), "ok");
  EXPECT_EQ(after, before);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
