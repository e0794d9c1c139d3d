// The shipped scenes and templates name a tuning file on every component that
// reads one: a component left without would play by the code's defaults and
// quietly ignore what designers change in assets/data/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/assets/type_registry.h"
#include "game/ai/ai_tuning.h"
#include "game/combat/combat_tuning.h"

namespace fs = std::filesystem;

namespace {

void CollectUnnamed(const engine::Json& objects, const std::string& file,
                    std::vector<std::string>& out) {
  if (!objects.is_array()) return;
  for (const engine::Json& o : objects) {
    if (!o.is_object()) continue;
    const std::string name = o.value("name", std::string("?"));
    for (const engine::Json& c : o.value("components", engine::Json::array())) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
      const engine::TypeInfo* info =
          engine::TypeRegistry::Instance().Find(c["type"].get<std::string>());
      if (info && info->FindField("tuning") && !c.contains("tuning"))
        out.push_back(file + ": " + name + ": " + info->name);
    }
    CollectUnnamed(o.value("children", engine::Json::array()), file, out);
    for (const engine::Json& over : o.value("overrides", engine::Json::array()))
      if (over.is_object()) CollectUnnamed(engine::Json::array({over}), file, out);
  }
}

TEST(TuningFiles, EveryShippedComponentThatReadsOneNamesIt) {
  const fs::path root = fs::path(TURF_SOURCE_DIR) / "assets";
  engine::AssetDatabase db(root);
  std::vector<std::string> unnamed;
  size_t files = 0;
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      engine::LoadContext ctx(rel, &db);
      engine::Json j;
      ASSERT_TRUE(db.ReadJson(rel, j, ctx)) << rel;
      CollectUnnamed(j.value("objects", engine::Json::array()), rel, unnamed);
      ++files;
    }
  }
  EXPECT_GT(files, 3u);
  EXPECT_TRUE(unnamed.empty()) << [&] {
    std::string all;
    for (auto& u : unnamed) all += u + "\n";
    return all;
  }();
}

// A tuning field accepts only its own kind of file: a health naming the AI's is a fault.
TEST(TuningFiles, AFileOfAnotherKindIsRefusedWithFileAndField) {
  engine::AssetDatabase db(fs::path(TURF_SOURCE_DIR) / "assets");
  engine::LoadContext ctx("scenes/test.json", &db);
  ctx.SetObject("Unit");
  ctx.SetComponent("PlayerHealth");
  ctx.SetField("tuning");
  auto asset = db.LoadDataAsset("data/ai.json", std::type_index(typeid(CombatTuning)), ctx);
  EXPECT_EQ(asset, nullptr);
  ASSERT_FALSE(ctx.errors().empty());
  EXPECT_NE(ctx.errors()[0].find("scenes/test.json"), std::string::npos) << ctx.errors()[0];
  EXPECT_NE(ctx.errors()[0].find("tuning"), std::string::npos) << ctx.errors()[0];
  EXPECT_NE(ctx.errors()[0].find("AITuning"), std::string::npos) << ctx.errors()[0];
}

// A figure outside its limits or of the wrong kind is a fault naming the file and
// the field, and the file is not used (its components keep the built-in figures).
TEST(TuningFiles, AFigureOutsideItsLimitsIsRefusedWithFileAndField) {
  const fs::path root = fs::temp_directory_path() / ("turf_tuning_" + std::to_string(getpid()));
  fs::create_directories(root / "data");
  std::ofstream(root / "data/ai.json")
      << "// a designer's slips\n{\"type\": \"AITuning\", \"playerSlotReach\": 0,\n"
         " \"rivalSlotRunSpeed\": \"fast\", \"guardShotFlight\": 0.2}\n";
  engine::AssetDatabase db(root);
  engine::LoadContext ctx("scenes/level.json", &db);
  auto asset = db.LoadDataAsset("data/ai.json", std::type_index(typeid(AITuning)), ctx);
  EXPECT_EQ(asset, nullptr);
  std::string all;
  for (const auto& e : ctx.errors()) all += e + "\n";
  EXPECT_NE(all.find("data/ai.json"), std::string::npos) << all;
  EXPECT_NE(all.find("\"playerSlotReach\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"rivalSlotRunSpeed\""), std::string::npos) << all;
  EXPECT_EQ(all.find("guardShotFlight"), std::string::npos) << all;
  fs::remove_all(root);
}

}  // namespace
