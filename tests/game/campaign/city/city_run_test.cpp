// A house bought in the city stays bought after a restart of the program: the
// autoplayer spends seeded gems in the shipped city, the game exits, and a
// second start of the executable, with nobody playing, shows the same houses
// bought and the same part of a price paid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/statics.h"
#include "engine/platform/prefs.h"
#include "game/economy/gems_valute_manager.h"
#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::RunTurf;

constexpr int kGems = 10;

// The build index the shipped build list flags as the city; -1 without one.
int CityIndex() {
  const auto build = nlohmann::json::parse(ReadAll(fs::path(TURF_SOURCE_DIR) / "assets/build.json"), nullptr,
                                           false, /*ignore_comments=*/true);
  if (!build.is_object()) return -1;
  for (size_t i = 0; i < build["scenes"].size(); ++i)
    if (build["scenes"][i].value("city", false)) return static_cast<int>(i);
  return -1;
}

class CityRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    dir = fs::temp_directory_path() / ("turf_city_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  level_test::GameRun Run(const std::string& flags, const std::string& summary) {
    return RunTurf("--headless --assets '" TURF_SOURCE_DIR "/assets' --data-dir '" + (dir / "data").string() +
                   "' --summary '" + (dir / summary).string() + "' " + flags);
  }
  nlohmann::json Summary(const std::string& name) const {
    return nlohmann::json::parse(ReadAll(dir / name), nullptr, false);
  }
  fs::path dir;
};

TEST_F(CityRun, HousesBoughtStayBoughtAfterARestartOfTheProgram) {
  const int city = CityIndex();
  ASSERT_GE(city, 2) << "the build has a city";
  // The gems a few won states would have paid.
  engine::ResetAllStatics();
  ASSERT_TRUE(engine::Prefs::Open(dir / "data"));
  engine::Prefs::SetInt(GemsValuteManager::countGemsPrefsId, kGems);
  ASSERT_TRUE(engine::Prefs::Commit());
  engine::Prefs::Close();

  const std::string scene = "--scene " + std::to_string(city) + " ";
  const level_test::GameRun played = Run(scene + "--autoplay --seconds 40", "played.json");
  ASSERT_EQ(played.status, 0) << played.output;
  const nlohmann::json before = Summary("played.json");
  ASSERT_TRUE(before.contains("city")) << before.dump();
  const nlohmann::json& houses = before["city"]["houses"];
  ASSERT_GE(houses.size(), 2u);
  EXPECT_EQ(before["city"]["gems"], 0) << "the autoplayer spent every gem";
  int paid = 0, bought = 0;
  for (const auto& h : houses) {
    const int cost = h["cost"], price = h["price"];
    paid += cost - price;
    EXPECT_EQ(h["bought"], price <= 0) << h.dump();
    bought += h["bought"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(paid, kGems) << "every gem went into a house, none twice\n" << houses.dump();
  ASSERT_GE(bought, 1) << houses.dump();

  // The program again, on the same data: nobody plays, nothing changes.
  const level_test::GameRun again = Run(scene + "--frames 3", "again.json");
  ASSERT_EQ(again.status, 0) << again.output;
  const nlohmann::json after = Summary("again.json");
  ASSERT_TRUE(after.contains("city")) << after.dump();
  EXPECT_EQ(after["city"], before["city"]);
}

}  // namespace
