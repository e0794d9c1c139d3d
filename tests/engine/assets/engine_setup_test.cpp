// The one start-up of the engine that the game, the tests and the benchmarks
// share: what it sets, what it reports, and that it leaves nothing behind.
#include "engine/assets/engine_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A project of two scenes: one that loads, one with an unknown component.
void WriteProject(const fs::path& root) {
  fs::create_directories(root / "scenes");
  fs::copy_file(fs::path(TURF_FIXTURES_DIR) / "assets/layers.json", root / "layers.json");
  fs::copy_file(fs::path(TURF_SOURCE_DIR) / "assets/navigation.json", root / "navigation.json");
  turf_test::WriteAll(root / "build.json", R"({"scenes": [
    {"name": "Street", "path": "scenes/street.json"},
    {"name": "Broken", "path": "scenes/broken.json"}]})");
  turf_test::WriteAll(root / "scenes/street.json",
                      R"({"objects": [{"id": 1, "name": "Lamp", "components": []}]})");
  turf_test::WriteAll(root / "scenes/broken.json",
                      R"({"objects": [{"id": 1, "name": "Box", "components": [{"type": "NoSuchThing"}]}]})");
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(EngineSetup, BuildsScenesFromTheProjectReportsFaultsAndUndoesItself) {
  turf_test::TempDir dir("setup");
  WriteProject(dir.path());
  engine::LogCapture log;
  {
    engine::EngineSetup setup({.assets = dir.path(), .logErrors = true});
    ASSERT_TRUE(setup.ok()) << (setup.errors().empty() ? "" : setup.errors()[0]);
    EXPECT_TRUE(setup.navOk());
    ASSERT_NE(setup.navSettings(), nullptr);
    EXPECT_EQ(engine::AssetDatabase::Current(), &setup.db());
    ASSERT_EQ(setup.build().size(), 2u);
    EXPECT_EQ(setup.build()[1].name, "Broken");

    EXPECT_FALSE(setup.OpenAudio({.headless = true, .silentSampleRate = 22050}));
    EXPECT_EQ(engine::AudioSystem::SampleRate(), 22050);

    std::vector<int> extras;
    setup.extra = [&](engine::Scene&, int index) { extras.push_back(index); };
    {
      engine::Runtime rt;
      setup.Attach(rt);
      ASSERT_TRUE(rt.LoadSceneNow(0));
      EXPECT_TRUE(engine::GameObject::Find("Lamp"));
      EXPECT_TRUE(setup.errors().empty());

      EXPECT_FALSE(rt.LoadSceneNow(1));
      EXPECT_TRUE(Has(setup.errors(), "scenes/broken.json"));
      EXPECT_TRUE(Has(setup.errors(), "NoSuchThing"));
      EXPECT_EQ(setup.errors().back(), "SCENE: \"Broken\" has faults and was not loaded");
      // The game logs each fault as it comes.
      EXPECT_EQ(log.Lines(engine::LogLevel::Error), setup.errors());
    }
    EXPECT_EQ(extras, std::vector<int>{0});  // only a scene that loaded gets more content
  }
  EXPECT_EQ(engine::AssetDatabase::Current(), nullptr);
  EXPECT_EQ(engine::AudioSystem::SampleRate(), engine::AudioSystemDef{}.silentSampleRate);
}

TEST(EngineSetup, AFaultyProjectTableIsNamedAndStopsTheStart) {
  struct Case {
    const char* file;
    const char* text;  // null: the file is missing
    bool ok, navOk;
    const char* fault;  // part of the first fault, when ok is false
  };
  const Case cases[] = {
      {"build.json", nullptr, false, true, "build.json"},
      {"build.json", R"({"scenes": [)", false, true, "build.json"},
      {"layers.json", R"({"layers": 3})", false, true, "layers.json"},
      // Navigation settings are the level's business: the game still starts.
      {"navigation.json", nullptr, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.text ? ": broken" : ": missing"));
    turf_test::TempDir dir("setup");
    WriteProject(dir.path());
    if (c.text)
      turf_test::WriteAll(dir.path() / c.file, c.text);
    else
      fs::remove(dir.path() / c.file);
    engine::LogCapture quiet;
    engine::EngineSetup setup({.assets = dir.path()});
    EXPECT_EQ(setup.ok(), c.ok);
    EXPECT_EQ(setup.navOk(), c.navOk);
    EXPECT_EQ(setup.navSettings() != nullptr, c.navOk);
    if (c.fault) {
      ASSERT_FALSE(setup.errors().empty());
      EXPECT_NE(setup.errors()[0].find(c.fault), std::string::npos) << setup.errors()[0];
    }
  }
}

}  // namespace
