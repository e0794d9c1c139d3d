#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/layer_mask.h"
#include "engine/core/statics.h"

using namespace engine;

// The shipped layers.json and the names built in for code that never loads it
// must agree, with the skin shop's buttons on 17 and vehicles moved off it.
TEST(LayerNames, ShippedTableMatchesTheBuiltInNamesWithSkinButtonsOn17) {
  ResetAllStatics();
  const std::vector<std::string> builtIn = LayerMask::LayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("SkinButton"), 17);
  EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), 20);

  AssetDatabase db{TURF_SOURCE_DIR "/assets"};
  LoadContext ctx("layers.json", &db);
  ASSERT_TRUE(db.LoadLayers(ctx));
  EXPECT_EQ(LayerMask::LayerNames(), builtIn);
  EXPECT_EQ(LayerMask::LayerToName(17), "SkinButton");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
  ResetAllStatics();
}
