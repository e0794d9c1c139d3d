// The campaign map through the executable, as a player goes through it: the
// autoplayer plays the map's states in turn from a fresh data folder, a
// campaign seeded as fully conquered starts over, states beyond the build's
// levels stay closed, and --validate refuses a broken map. The states' levels
// are the bare screens, ended by the developer keys (won and lost in turn), so
// a run takes seconds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/level/game_run.h"

namespace fs = std::filesystem;

namespace {

using level_test::ReadAll;
using level_test::ReadStoredPrefs;
using level_test::RunTurf;

nlohmann::json ReadJsonWithComments(const fs::path& p) {
  return nlohmann::json::parse(ReadAll(p), nullptr, false, /*ignore_comments=*/true);
}

void SeedPrefs(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& ints,
               const std::vector<std::pair<std::string, std::string>>& strings = {}) {
  fs::create_directories(dir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").string().c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);";
  for (const auto& [k, v] : ints) sql += "INSERT INTO prefs VALUES('" + k + "', 'int', " + v + ");";
  for (const auto& [k, v] : strings) sql += "INSERT INTO prefs VALUES('" + k + "', 'string', '" + v + "');";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class CampaignRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    dir = fs::temp_directory_path() / ("turf_campaign_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    assets = dir / "assets";
    fs::copy(fs::path(TURF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    campaign = ReadJsonWithComments(assets / "data/campaign.json");
    ASSERT_TRUE(campaign.is_object());
    ASSERT_FALSE(campaign["states"].empty());
    for (const auto& s : campaign["states"]) lastScene = std::max(lastScene, s["scene"].get<int>());
  }
  // The build as the map's tests play it: boot, hub, `levels` levels (the
  // bare screens, one per build index from 2 on) and the city last.
  void WriteBuild(int levels) {
    nlohmann::json scenes = nlohmann::json::array();
    scenes.push_back({{"name", "Boot"}, {"path", "scenes/boot.json"}});
    scenes.push_back({{"name", "Hub"}, {"path", "scenes/hub.json"}});
    for (int i = 0; i < levels; ++i) {
      char path[64];
      std::snprintf(path, sizeof path, "scenes/level%02d.json", i + 1);
      scenes.push_back({{"name", "Level " + std::to_string(i + 1)}, {"path", path}});
      fs::copy_file(fs::path(TURF_SOURCE_DIR) / "tools/levelgen/level01_base.json", assets / path,
                    fs::copy_options::overwrite_existing);
    }
    scenes.push_back({{"name", "City"}, {"path", "scenes/city.json"}, {"city", true}});
    std::ofstream(assets / "build.json") << nlohmann::json{{"scenes", scenes}}.dump(1);
  }
  // A level for every state of the map.
  void BuildEveryState() { WriteBuild(lastScene - 1); }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  level_test::GameRun Run(const std::string& flags) {
    return RunTurf("--headless --assets '" + assets.string() + "' --data-dir '" + (dir / "data").string() +
                   "' --summary '" + (dir / "summary.json").string() + "' " + flags);
  }
  nlohmann::json Summary() const { return nlohmann::json::parse(ReadAll(dir / "summary.json"), nullptr, false); }

  fs::path dir, assets;
  nlohmann::json campaign;
  int lastScene = 2;  // the highest build index a state names
};

// One "AUTOPLAY: map: gems G; state 0 conquered, state 1 open, ...; utilities 0 0 0 1 0" line.
struct MapView {
  int gems = -1;
  std::map<int, std::string> states;
  std::vector<int> utilities;  // the five base utilities' stored keys
};

std::vector<MapView> MapLines(const std::string& log) {
  std::vector<MapView> out;
  const std::regex line("AUTOPLAY: map: gems (\\d+);([^\\n]*)");
  const std::regex state("state (\\d+) (\\w+)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    MapView v;
    v.gems = std::stoi((*it)[1]);
    const std::string rest = (*it)[2];
    for (auto s = std::sregex_iterator(rest.begin(), rest.end(), state); s != std::sregex_iterator(); ++s)
      v.states[std::stoi((*s)[1])] = (*s)[2];
    std::smatch keys;
    if (std::regex_search(rest, keys, std::regex("utilities ([0-9 ]+)"))) {
      std::istringstream in(keys[1].str());
      for (int k; in >> k;) v.utilities.push_back(k);
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace

TEST_F(CampaignRun, AutoplayConquersEveryStateInTurnAndTheCampaignStartsOver) {
  BuildEveryState();
  const level_test::GameRun r = Run("--autoplay --dev --seconds 400");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadAll(dir / "data" / "log.txt");
  const std::vector<MapView> views = MapLines(log);
  const size_t n = campaign["states"].size();
  ASSERT_GE(views.size(), 2u) << log;

  // The first visit: state 0 open, every other state closed, no gems, every utility locked.
  EXPECT_EQ(views[0].gems, 0);
  EXPECT_EQ(views[0].utilities, std::vector<int>(5, 0));
  for (const auto& s : campaign["states"])
    EXPECT_EQ(views[0].states.at(s["id"]), s["id"] == 0 ? "open" : "closed") << "state " << s["id"];

  // From one hub visit to the next: a win conquers exactly one open state,
  // pays its stars once and opens its neighbours; a loss changes nothing.
  std::vector<int> order;
  for (size_t v = 1; v < views.size(); ++v) {
    const MapView& before = views[v - 1];
    const MapView& after = views[v];
    std::vector<int> won;
    for (const auto& [id, how] : after.states)
      if (how == "conquered" && before.states.at(id) != "conquered") won.push_back(id);
    if (won.empty()) {
      EXPECT_EQ(after.gems, before.gems) << "visit " << v << ": nothing won, yet the gems changed";
      EXPECT_EQ(after.states, before.states) << "visit " << v;
      EXPECT_EQ(after.utilities, before.utilities) << "visit " << v;
      continue;
    }
    ASSERT_EQ(won.size(), 1u) << "visit " << v;
    const int id = won[0];
    const auto& state = campaign["states"][static_cast<size_t>(id)];
    EXPECT_EQ(before.states.at(id), "open") << "state " << id << " was won without being open";
    EXPECT_EQ(after.gems, before.gems + state["difficultyLvl"].get<int>()) << "state " << id;
    // Its base utility is unlocked, and only that one.
    std::vector<int> unlocked = before.utilities;
    ASSERT_EQ(unlocked.size(), 5u) << "visit " << v;
    if (const int u = state["utility"]; u >= 0) unlocked[static_cast<size_t>(u)] = 1;
    EXPECT_EQ(after.utilities, unlocked) << "state " << id;
    for (int nb : state["neighbours"]) {
      if (after.states.at(nb) != "conquered") {
        EXPECT_EQ(after.states.at(nb), "open") << "neighbour " << nb << " of " << id;
      }
    }
    // The open state with the lowest id is the one played.
    for (const auto& [other, how] : before.states)
      if (how == "open") {
        EXPECT_EQ(other, id) << "the autoplayer played state " << id << " before state " << other;
        break;
      }
    order.push_back(id);
  }
  // The last conquest starts the campaign over as the hub takes it: the map's
  // report of that visit may come before the reset (the win is then seen
  // above like the others) or after it, when the win is read from the map's
  // own lines.
  EXPECT_EQ(views.back().states.size(), n);
  bool allSeen = true;
  for (const auto& [id, how] : views.back().states) allSeen = allSeen && how == "conquered";
  if (allSeen) {
    EXPECT_EQ(order.size(), n) << "every state conquered once between hub visits\n" << log;
  } else {
    ASSERT_EQ(order.size() + 1, n) << "every state but the last conquered once between hub visits\n" << log;
    int last = -1;
    for (const auto& [id, how] : views.back().states) {
      if (how != "conquered") {
        EXPECT_EQ(last, -1) << "states " << last << " and " << id << " were both left";
        EXPECT_EQ(how, "open") << "state " << id;
        last = id;
      }
    }
    ASSERT_GE(last, 0);
    const std::string lastWin = "MAP: state " + std::to_string(last) + " conquered, " +
                                std::to_string(campaign["states"][static_cast<size_t>(last)]["difficultyLvl"].get<int>()) +
                                " gems paid";
    EXPECT_NE(log.find(lastWin, log.rfind("AUTOPLAY: map:")), std::string::npos) << lastWin << "\n" << log;
    if (const int u = campaign["states"][static_cast<size_t>(last)]["utility"]; u >= 0) {
      const std::string lastUnlock = "MAP: state " + std::to_string(last) + " unlocked base utility " + std::to_string(u);
      EXPECT_NE(log.find(lastUnlock, log.rfind("AUTOPLAY: map:")), std::string::npos) << lastUnlock << "\n" << log;
    }
  }

  // Then the campaign started over: the run ends in the hub with state 0 open again.
  EXPECT_NE(log.find("AUTOPLAY: every state conquered and the campaign started over"), std::string::npos) << log;
  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["build_index"], 1);
  EXPECT_EQ(summary["map"]["LvlLoop"], 2);
  EXPECT_EQ(summary["map"]["gems"], 0);
  ASSERT_EQ(summary["map"]["states"].size(), n);
  for (const auto& s : summary["map"]["states"]) {
    EXPECT_EQ(s["conquered"], false) << s;
    EXPECT_EQ(s["open"], s["id"] == 0) << s;
  }
}

TEST_F(CampaignRun, EveryStateConqueredAtStartResetsTheCampaign) {
  BuildEveryState();
  std::vector<std::pair<std::string, std::string>> seed = {
      {"AcceptedTerms", "1"}, {"PlayerCountGems", "9"}, {"LvlLoop", "1"}, {"TotalFinishedScenes", "4"},
      {"isUnlockedRocketButtonPrefs", "1"}, {"isUnlockedReforgerButtonPrefs", "1"},
      {"IsUnlockedCarButtonPrefs", "1"}, {"KilledNumberOfGangstersPrefsId1", "2"},
      {"KilledNumberOfGangstersPrefsId3", "1"}};
  for (const auto& s : campaign["states"]) seed.push_back({"ConqueredState" + std::to_string(s["id"].get<int>()), "1"});
  SeedPrefs(dir / "data", seed, {{"InstanceIDState", "scenes/level01.json"}});
  const level_test::GameRun r = Run("--frames 240");
  ASSERT_EQ(r.status, 0) << r.output;

  const auto prefs = ReadStoredPrefs(dir / "data" / "prefs.sqlite3");
  auto pref = [&](const std::string& k) { return prefs.count(k) ? prefs.at(k) : std::string("(none)"); };
  for (const auto& s : campaign["states"])
    EXPECT_EQ(pref("ConqueredState" + std::to_string(s["id"].get<int>())), "int:0") << s["id"];
  EXPECT_EQ(pref("LvlLoop"), "int:2");
  EXPECT_EQ(pref("PlayerCountGems"), "int:0");
  EXPECT_EQ(pref("InstanceIDState"), "string: ");
  for (const char* k : {"isUnlockedRocketButtonPrefs", "isUnlockedUpgradeUnitsLvlButtonPrefs",
                        "isUnlockedValuteChangerButtonPrefs", "isUnlockedReforgerButtonPrefs", "IsUnlockedCarButtonPrefs",
                        "KilledNumberOfGangstersPrefsId1", "KilledNumberOfGangstersPrefsId2",
                        "KilledNumberOfGangstersPrefsId3"})
    EXPECT_EQ(pref(k), "int:0") << k;
  // Back through the boot into the hub, where only state 0 is open; and it
  // reset once, not on every start.
  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["build_index"], 1);
  for (const auto& s : summary["map"]["states"]) EXPECT_EQ(s["open"], s["id"] == 0) << s;
  const std::string log = ReadAll(dir / "data" / "log.txt");
  size_t resets = 0;
  for (size_t at = log.find("the campaign starts over"); at != std::string::npos;
       at = log.find("the campaign starts over", at + 1))
    ++resets;
  EXPECT_EQ(resets, 1u) << log;
}

// A build with fewer levels than the map has states: the states past its
// levels stay closed, the one whose build index falls on the city as well,
// and the autoplay stops in the hub rather than play the city as a level.
TEST_F(CampaignRun, StatesWithoutALevelInTheBuildStayClosed) {
  WriteBuild(3);  // build index 5, state 3's level, is the city here
  ASSERT_GT(campaign["states"].size(), 4u);
  ASSERT_EQ(campaign["states"][3]["scene"], 5);
  SeedPrefs(dir / "data", {{"AcceptedTerms", "1"}, {"TotalFinishedScenes", "4"}, {"ConqueredState0", "1"},
                           {"ConqueredState1", "1"}, {"ConqueredState2", "1"}});
  const level_test::GameRun r = Run("--autoplay --dev --seconds 60");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadAll(dir / "data" / "log.txt");
  EXPECT_NE(log.find("AUTOPLAY: no state on the map is open"), std::string::npos) << log;
  EXPECT_NE(log.find("MAP: state 3 ("), std::string::npos) << log;
  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << r.output;
  EXPECT_EQ(summary["build_index"], 1) << "the run left the hub";
  for (const auto& s : summary["map"]["states"]) {
    EXPECT_EQ(s["conquered"], s["id"].get<int>() < 3) << s;
    EXPECT_EQ(s["open"], false) << s;
  }
}

TEST_F(CampaignRun, ValidateRefusesABrokenMap) {
  WriteBuild(2);  // levels at build indices 2 and 3, the city at 4
  struct Case {
    const char* name;
    const char* file;
    std::vector<const char*> expect;  // parts of one fault line
  };
  const Case cases[] = {
      {"EmptyList", R"({"type": "CampaignMap", "states": []})", {"data/campaign.json", "states", "no states"}},
      {"NoList", R"({"type": "CampaignMap"})", {"scenes/hub.json", "campaign", "no states"}},
      {"NeighbourMissing",
       R"({"type": "CampaignMap", "states": [{"id": 0, "scene": 2, "neighbours": [4],
           "outline": [[0, 0], [1, 0], [1, 1]]}]})",
       {"data/campaign.json", "states[0].neighbours[0]", "no state has id 4"}},
      {"CrossedOutline",
       R"({"type": "CampaignMap", "states": [{"id": 0, "scene": 2,
           "outline": [[0, 0], [4, 4], [4, 0], [0, 2]]}]})",
       {"data/campaign.json", "states[0].outline", "cross"}},
      {"NeverOpened",
       R"({"type": "CampaignMap", "states": [{"id": 0, "scene": 2, "outline": [[0, 0], [1, 0], [1, 1]]},
           {"id": 1, "scene": 3, "neighbours": [0], "outline": [[2, 0], [3, 0], [3, 1]]}]})",
       {"data/campaign.json", "states[1]", "never open"}},
      {"OneLevelTwice",
       R"({"type": "CampaignMap", "states": [{"id": 0, "scene": 2, "neighbours": [1], "outline": [[0, 0], [1, 0], [1, 1]]},
           {"id": 1, "scene": 2, "outline": [[2, 0], [3, 0], [3, 1]]}]})",
       {"data/campaign.json", "states[1].scene", "conquer both"}},
  };
  for (const Case& c : cases) {
    std::ofstream(assets / "data/campaign.json") << c.file;
    const level_test::GameRun r = Run("--validate");
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
    bool found = false;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
      bool all = true;
      for (const char* part : c.expect) all = all && line.find(part) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << c.name << ": no fault line names all of it\n" << r.output;
  }
}
