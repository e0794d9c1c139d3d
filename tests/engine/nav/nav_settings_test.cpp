/*
 * Checks how navigation settings are read from JSON: the shipped file, a partial text with
 * comments, a table of bad texts and a missing file. Good input is laid over the defaults, while
 * bad input must leave the caller's settings as they were and log exactly one error naming the
 * file and, where there is one, the field. The bad texts run through one parameterized test that
 * compares the whole error line.
 */
#include "engine/nav/nav_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/log.h"
#include "tests/param_name.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::NavSettings;

TEST(NavSettings, ShippedFileLoadsWithRoadAsItsOwnArea) {
  NavSettings s;
  ASSERT_TRUE(
      engine::LoadNavSettings(std::string(TURF_SOURCE_DIR) + "/assets/navigation.json", &s));
  // 99 is outside the valid ids 0 to 15, so it cannot pass for a real result.
  uint8_t walkable = 99, road = 99;
  ASSERT_TRUE(s.AreaId("Walkable", &walkable));
  ASSERT_TRUE(s.AreaId("Road", &road));
  EXPECT_EQ(walkable, 0);
  EXPECT_NE(road, walkable);
  EXPECT_GT(s.AreaCost(road), 0.0f);
  EXPECT_NE(s.AreaCost(road), s.AreaCost(walkable));
  uint32_t mask = 0;
  ASSERT_TRUE(s.AreaMask({"Walkable", "Road"}, &mask));
  EXPECT_EQ(mask, (1u << walkable) | (1u << road));
  // One unknown name fails the whole mask, even though Walkable is valid.
  EXPECT_FALSE(s.AreaMask({"Walkable", "Sky"}, &mask));
}

TEST(NavSettings, CommentsAndPartialFilesKeepDefaults) {
  NavSettings s;
  const char* text = R"({
    // only the radius changes
    "agent": { "radius": 0.3 /* thinner */ }
  })";
  ASSERT_TRUE(engine::ParseNavSettings(text, "nav.json", &s));
  EXPECT_FLOAT_EQ(s.agent.radius, 0.3f);
  // Fields missing from the text keep their defaults, even inside an object that is present.
  EXPECT_FLOAT_EQ(s.agent.height, NavSettings{}.agent.height);
  EXPECT_EQ(s.areas.size(), NavSettings{}.areas.size());
}

struct BadCase {
  const char* text;
  const char* line;  // the one error line expected
};

class NavSettingsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(NavSettingsBad, NamesFileAndFieldAndLeavesSettingsAlone) {
  LogCapture capture;
  NavSettings s;
  // An unusual value that shows up any partial write. In the case with radius 0.5 followed by an
  // unknown field, the valid 0.5 must not reach the settings either.
  s.agent.radius = 0.77f;
  EXPECT_FALSE(engine::ParseNavSettings(GetParam().text, "levels/nav.json", &s));
  EXPECT_FLOAT_EQ(s.agent.radius, 0.77f);
  EXPECT_EQ(capture.Lines(LogLevel::Error), std::vector<std::string>{GetParam().line});
}

// In the expected ranges a round bracket excludes its end and a square one includes it: a radius
// of 0 fails (0, 100], while an id of 0 is fine in [0, 15].
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSettingsBad,
    ::testing::Values(
        BadCase{"{", "NAV: levels/nav.json: not valid JSON"},
        BadCase{"[]", "NAV: levels/nav.json: expected an object at the top"},
        BadCase{R"({"agent": {"radius": "big"}})",
                "NAV: levels/nav.json: agent.radius: expected a number"},
        BadCase{R"({"agent": {"radius": 0}})",
                "NAV: levels/nav.json: agent.radius: 0 is out of range (0, 100]"},
        BadCase{R"({"agent": {"radius": 0.5, "radious": 1}})",
                "NAV: levels/nav.json: agent.radious: unknown field"},
        BadCase{R"({"bake": {"vertsPerPoly": 7}})",
                "NAV: levels/nav.json: bake.vertsPerPoly: 7 is out of range [3, 6]"},
        BadCase{R"({"bake": {"minRegionSize": 2.5}})",
                "NAV: levels/nav.json: bake.minRegionSize: expected an integer"},
        BadCase{R"({"crowd": 3})", "NAV: levels/nav.json: crowd: expected an object"},
        BadCase{R"({"areas": [{"name": "Walkable", "id": 0}, {"name": "Road", "id": 16}]})",
                "NAV: levels/nav.json: areas[1].id: 16 is out of range [0, 15]"},
        BadCase{R"({"areas": [{"name": "Walkable", "id": 0}, {"name": "Road", "id": 0}]})",
                "NAV: levels/nav.json: areas[1].id: 0 is already used"},
        BadCase{R"({"areas": [{"name": "Walkable", "id": 0}, {"name": "Walkable", "id": 1}]})",
                "NAV: levels/nav.json: areas[1].name: \"Walkable\" is already used"},
        BadCase{R"({"areas": [{"name": "Walkable", "id": 0, "cost": -1}]})",
                "NAV: levels/nav.json: areas[0].cost: -1 is out of range (0, 1000000]"},
        BadCase{R"({"areas": [{"name": "Road", "id": 3}]})",
                "NAV: levels/nav.json: areas: \"Walkable\" with id 0 is required"}),
    [](const auto& p) {
      // Names each case after its message: skipping the 7 characters of ".json: " leaves "not
      // valid JSON" for the first one. gtest needs unique names, so two cases must not expect the
      // same message.
      std::string_view line = p.param.line;
      return turf_test::ParamName(line.substr(line.find(".json: ") + 7));
    });

TEST(NavSettings, MissingFileIsOneErrorNamingIt) {
  LogCapture capture;
  NavSettings s;
  EXPECT_FALSE(engine::LoadNavSettings("/nonexistent/navigation.json", &s));
  EXPECT_EQ(capture.Lines(LogLevel::Error),
            std::vector<std::string>{"NAV: /nonexistent/navigation.json: cannot open the file"});
}

}  // namespace
