// The bot command through the executable: with the command stored as opened
// with two soldiers, a level fields one allied leader with two followers, and
// while the player's leader stands at his base (the idle autoplay) the ally
// takes banks for the player's side. From a fresh data folder nobody is fielded.
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_turf.h"

namespace {

using turf_test::ReadWhole;
using turf_test::RunTurf;

class AlliesRun : public turf_test::TurfRun {
 protected:
  void Seed(int opened, int count) {
    std::filesystem::create_directories(dir / "data");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").string().c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
        "INSERT INTO prefs VALUES('OpenedBotCommandPrefs', 'int', " + std::to_string(opened) + ");"
        "INSERT INTO prefs VALUES('countOfBotCommandPrefs', 'int', " + std::to_string(count) + ");";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  nlohmann::json Play(const std::string& seconds) {
    const auto summary = dir / "summary.json";
    const auto r = RunTurf("--headless --autoplay=idle --scene 2 --seed 3 --seconds " + seconds + " " +
                           DataDir() + " --summary '" + summary.string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return nlohmann::json::parse(ReadWhole(summary), nullptr, false);
  }
};

TEST_F(AlliesRun, TheStoredCommandFieldsOneAllyWithTwoFollowersWhoTakeBanksForThePlayer) {
  Seed(1, 2);
  const nlohmann::json early = Play("20");
  ASSERT_TRUE(early.contains("allies")) << early.dump();
  ASSERT_EQ(early["allies"].size(), 1u);
  EXPECT_EQ(early["allies"][0]["side"], 0);
  EXPECT_EQ(early["allies"][0]["kind"], "command");
  EXPECT_EQ(early["allies"][0]["squad"], 2);
  EXPECT_EQ(early["allies"][0]["followers"], 2);
  EXPECT_EQ(early["allies"][0]["alive"], true);

  const nlohmann::json late = Play("600");
  ASSERT_EQ(late["game_state"], "Game") << "the level is still in play";
  ASSERT_EQ(late["allies"].size(), 1u);
  EXPECT_EQ(late["allies"][0]["squad"], 2);
  int playerBanks = -1;
  for (const auto& side : late["sides"])
    if (side["id"] == 0) playerBanks = side["banks_owned"];
  EXPECT_GE(playerBanks, 1) << "the player never left his base: the ally took them";
}

TEST_F(AlliesRun, AFreshPlayerHasNoAlly) {
  const nlohmann::json s = Play("20");
  ASSERT_TRUE(s.contains("sides")) << s.dump();
  EXPECT_FALSE(s.contains("allies"));
}

}  // namespace
