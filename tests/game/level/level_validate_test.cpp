// --validate on a copy of the shipped assets whose district names a rival
// base without a barracks under it: a content fault, named by file, object
// and field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

TEST(LevelValidate, RivalBaseWithoutBarracksIsAContentFault) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const fs::path dir = fs::temp_directory_path() / ("turf_level_validate_" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path assets = dir / "assets";
  fs::create_directories(dir);
  fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  // The win check's own object as a second "base": it holds no barracks.
  std::string level = ReadAll(assets / "scenes/level01.json");
  const std::string from = "\"bases\": [\n      1100\n     ]";
  ASSERT_NE(level.find(from), std::string::npos) << "the district's win check moved";
  level.replace(level.find(from), from.size(), "\"bases\": [1100, 1300]");
  std::ofstream(assets / "scenes/level01.json") << level;

  const level_test::GameRun r = RunTurf("--validate --assets '" + assets.string() +
                                        "' --data-dir '" + (dir / "data").string() + "'");
  const std::string& out = r.output;
  EXPECT_EQ(r.status, 1) << out;
  EXPECT_NE(out.find("scenes/level01.json: object \"WinCheck\": component WinLoseChecker: field "
                     "\"bases\": bases[1] (\"WinCheck\") has no barracks"),
            std::string::npos)
      << out;
  fs::remove_all(dir);
}

}  // namespace
