/*
 * Checks how the game's data directory is chosen, created and probed for writing. The choice is
 * tested as a pure step, with a map standing in for the process environment, so those cases touch
 * neither the real variables nor the disk. Preparing and resolving then run against real temporary
 * folders, where failures must come back as messages that name the path.
 */
#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using turf_test::TempDir;

struct ChooseCase {
  const char* name;
  std::optional<std::string> flag;
  // A missing key means the variable is unset, while an empty value means it is set to nothing.
  // The cases need both.
  std::map<std::string, std::string> env;
  std::string path;   // expected, when no error
  std::string error;  // expected message, or empty
};

// The order is flag, TURF_DATA_DIR, XDG_DATA_HOME, HOME. An empty flag is an error, but an empty
// variable is passed over, and so is a relative XDG_DATA_HOME: "rel" with HOME "/h" gives
// /h/.local/share/turf.
TEST(DataDir, ChoosesFlagThenVariablesThenHome) {
  const std::string noDir =
      "DATA: no data directory: pass --data-dir or set TURF_DATA_DIR, XDG_DATA_HOME or HOME";
  const std::vector<ChooseCase> cases = {
      {"flag wins", "/d/flag", {{"TURF_DATA_DIR", "/d/env"}, {"HOME", "/h"}}, "/d/flag", ""},
      {"relative flag kept", "save", {{"HOME", "/h"}}, "save", ""},
      {"empty flag", "", {{"HOME", "/h"}}, "", "DATA: --data-dir was given an empty path"},
      {"own variable",
       std::nullopt,
       {{"TURF_DATA_DIR", "/d/env"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
       "/d/env",
       ""},
      {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/turf", ""},
      {"empty own variable",
       std::nullopt,
       {{"TURF_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}},
       "/x/turf",
       ""},
      {"relative xdg ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.local/share/turf",
       ""},
      {"home", std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/turf", ""},
      {"nothing", std::nullopt, {{"HOME", ""}}, "", noDir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns null for an unset name, as getenv does. The pointer belongs to the case's own map,
    // which outlives the call.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto r = engine::ChooseDataDir(c.flag, env);
    EXPECT_EQ(r.status.Message(), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(r.path, fs::path(c.path));
    }
  }
}

TEST(DataDir, PrepareCreatesParentsAndReportsWhatItCannotUse) {
  TempDir dir;
  const fs::path nested = dir / "a" / "b" / "turf";
  ASSERT_TRUE(engine::PrepareDataDir(nested)) << engine::PrepareDataDir(nested).Message();
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(fs::is_empty(nested));  // the write test leaves nothing behind

  std::ofstream(dir / "plain") << "x";
  // The parent is a plain file, so no folder can be made below it. The reason after the last colon
  // comes from the system, so the check covers just the prefix.
  auto blocked = engine::PrepareDataDir(dir / "plain" / "turf");
  EXPECT_FALSE(blocked);
  EXPECT_EQ(
      blocked.Message().rfind(
          "DATA: cannot create data directory " + (dir / "plain" / "turf").string() + ": ", 0),
      0u)
      << blocked.Message();

  auto file = engine::PrepareDataDir(dir / "plain");
  EXPECT_FALSE(file);
  EXPECT_NE(file.Message().find((dir / "plain").string()), std::string::npos);

  // Permission bits do not stop root; /proc refuses new files to everyone.
  fs::path readOnly = dir / "ro";
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() == 0) readOnly = "/proc";
  auto ro = engine::PrepareDataDir(readOnly);
  EXPECT_FALSE(ro);
  EXPECT_EQ(
      ro.Message().rfind("DATA: data directory " + readOnly.string() + " is not writable: ", 0), 0u)
      << ro.Message();
  // Spelled out again because readOnly may be /proc by now.
  fs::permissions(dir / "ro", fs::perms::owner_all);
}

TEST(DataDir, ResolveUsesTheFlagAndCreatesIt) {
  TempDir dir;
  auto r = engine::ResolveDataDir((dir / "game").string());
  ASSERT_TRUE(r.status) << r.status.Message();
  EXPECT_EQ(r.path, dir / "game");
  EXPECT_TRUE(fs::is_directory(dir / "game"));
}

}  // namespace
