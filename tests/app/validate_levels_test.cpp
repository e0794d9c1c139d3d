// --validate runs the level checks on every level of the build: a copy of the
// shipped assets with one level's rival figures taken out fails, and the line
// names that level's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunTurf;

namespace {

class ValidateLevels : public turf_test::TurfRun {};

// Drops every top-level object of a scene that carries a component of `type`;
// how many went.
int DropObjectsWith(const fs::path& scene, const std::string& type) {
  nlohmann::json j = nlohmann::json::parse(ReadWhole(scene), nullptr, false, true);
  if (!j.is_object() || !j["objects"].is_array()) return 0;
  auto& objects = j["objects"];
  const size_t before = objects.size();
  for (auto it = objects.begin(); it != objects.end();) {
    bool has = false;
    for (const auto& c : it->value("components", nlohmann::json::array()))
      has |= c.value("type", "") == type;
    it = has ? objects.erase(it) : it + 1;
  }
  std::ofstream(scene, std::ios::trunc) << j.dump(1);
  return static_cast<int>(before - objects.size());
}

}  // namespace

TEST_F(ValidateLevels, ALevelWithoutItsRivalFiguresFailsAndIsNamed) {
  const fs::path assets = CopyAssets();
  ASSERT_EQ(DropObjectsWith(assets / "scenes" / "level01.json", "BotStatsController"), 1);
  const auto r = RunTurf("--validate --assets '" + assets.string() + "' " + DataDir());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("[error] scenes/level01.json: component BotStatsController: the level "
                          "has no BotStatsController"),
            std::string::npos)
      << r.output;
  // The hub and the city are no levels: they are never asked for one.
  EXPECT_EQ(r.output.find("scenes/hub.json: component BotStatsController"), std::string::npos);
  EXPECT_EQ(r.output.find("scenes/city.json: component BotStatsController"), std::string::npos);
}
