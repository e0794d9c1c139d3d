// The level checks --validate runs, on a little level of the game's own kinds
// of objects (tests/fixtures/levels): the sound one gives no fault, and each
// fixture that breaks one thing gives exactly the lines that name it.
#include "game/levels/level_content_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_settings.h"
#include "engine/nav/scene_navigation.h"

namespace {

struct Line {
  const char* object;    // the object path the line names ("" for the scene)
  const char* fragment;  // words the line must hold
};

struct Case {
  const char* fixture;
  std::vector<Line> lines;  // every fault, in any order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class LevelContentCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    engine::AssetDatabase game(TURF_SOURCE_DIR "/assets");
    engine::LoadContext layers("layers.json", &game);
    ASSERT_TRUE(game.LoadLayers(layers));
    ASSERT_TRUE(engine::LoadNavSettings(TURF_SOURCE_DIR "/assets/navigation.json", &settings));
  }
  static inline engine::NavSettings settings;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

TEST_P(LevelContentCheckTest, NamesEveryFaultOnceWithItsObject) {
  const Case& c = GetParam();
  engine::Runtime rt;
  engine::AssetDatabase db(TURF_FIXTURES_DIR "/levels");
  engine::LoadContext load(c.fixture, &db);
  engine::Scene scene("Level", c.fixture, 2);
  scene.BeginBuild();
  ASSERT_TRUE(db.BuildScene(scene, c.fixture, load)) << Joined(load.errors());

  std::vector<std::string> problems;
  const engine::NavGeometry geometry = engine::CollectSceneNavGeometry(scene, settings, &problems);
  ASSERT_TRUE(problems.empty()) << Joined(problems);
  engine::NavMesh mesh;
  ASSERT_EQ(mesh.Bake(geometry, settings, c.fixture), engine::NavStatus::Ok);

  engine::LoadContext ctx(c.fixture, &db);
  LevelContentCheck::CheckContent(scene, mesh, ctx);
  const std::vector<std::string>& got = ctx.errors();
  EXPECT_EQ(got.size(), c.lines.size()) << Joined(got);
  for (const Line& want : c.lines) {
    const std::string prefix = *want.object
                                   ? std::string(c.fixture) + ": object \"" + want.object + "\""
                                   : std::string(c.fixture) + ": component ";
    bool found = false;
    for (const std::string& line : got)
      found |= line.rfind(prefix, 0) == 0 && line.find(want.fragment) != std::string::npos;
    EXPECT_TRUE(found) << "no line for \"" << want.object << "\" with \"" << want.fragment << "\""
                       << Joined(got);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LevelContentCheckTest,
    ::testing::Values(
        Case{"level_sound.json", {}},
        Case{"zone_in_building.json",
             {{"Level/PlayerBase/ShopZone",
               "field \"position\": the zone reaches 1.00 m into the building \"Level/House\""}}},
        // Cut off: the bank's own patch of mesh is found and called so.
        Case{"bank_cut_off.json",
             {{"Level/Banks/Bank1/ConquestZone",
               "not reachable on the navigation mesh from the player's base (it stands on a "
               "piece of the mesh cut off from the player's base; the nearest reachable mesh "
               "point is 20.8 m away)"}}},
        // Off the ground: the message says how far the mesh ends.
        Case{"bank_off_ground.json",
             {{"Level/Banks/Bank1/ConquestZone",
               "not reachable on the navigation mesh from the player's base (nearest mesh point "
               "10."}}},
        Case{"markers_missing.json",
             {{"", "BotStatsController: the level has no BotStatsController"},
              {"Level/WinCheck",
               "field \"bases\": does not list the rival base \"RivalBase2\"; the level would be "
               "won with it standing"},
              {"LoneBank/ConquestZone", "not under the BankHandler \"Level/Banks\""}}},
        // Nothing a level needs: every marker is named, and nothing is walked.
        Case{"bare.json",
             {{"WinCheck", "field \"yourBarrack\": names no barracks"},
              {"WinCheck", "field \"bases\": lists no rival base"},
              {"", "BankHandler: the level has no BankHandler"},
              {"", "BotStatsController: the level has no BotStatsController"},
              {"", "BaseHandler: no player's base to walk from"}}}));

}  // namespace
