// Inputs the asset fuzzer (tools/assetfuzz) found, cut down to the fault: each
// is now one error line from the loader and --validate, not a crash or a hang.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

struct Finding {
  std::string scene;  // under tests/fixtures/assetfuzz
  std::string line;   // the error it gives now
};

class FuzzFindings : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFindings, IsOneErrorLineNotACrashOrAHang) {
  Runtime rt;
  AssetDatabase db(TURF_FIXTURES_DIR "/assetfuzz");
  Scene scene("finding", GetParam().scene, 0);
  scene.BeginBuild();
  LoadContext ctx(GetParam().scene, &db);
  EXPECT_FALSE(db.BuildScene(scene, GetParam().scene, ctx));
  ASSERT_FALSE(ctx.errors().empty());
  EXPECT_EQ(ctx.errors()[0], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FuzzFindings,
    ::testing::Values(
        // A billion street bundles passed --validate and hung the level's first frame.
        Finding{"scenes/money_spawner_billion.json",
                "scenes/money_spawner_billion.json: object \"StreetMoney\": component MoneySpawner: "
                "field \"countOfObjects\": out of range [0..1000], got 1000000000"}));

}  // namespace
