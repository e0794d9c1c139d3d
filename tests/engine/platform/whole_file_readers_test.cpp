// Every loader that reads a file whole, given a path that is no plain file: a
// directory ended the run from inside a stream iterator, and a pipe held the
// game at the open for good. Each must come back with an error that says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_settings.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/platform/temp_dir.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"

namespace {

namespace fs = std::filesystem;
using turf_test::TempDir;

struct Loader {
  const char* name;
  // The error the loader gave, or "(loaded)".
  std::function<std::string(const fs::path&)> load;
  // What the error says for a folder, a pipe and a link to nothing.
  std::vector<std::string> want;
};

TEST(WholeFileReaders, PathThatIsNoPlainFileGivesAnErrorNotACrash) {
  const std::vector<Loader> loaders = {
      {"sprite",
       [](const fs::path& p) {
         std::string error;
         return engine::Sprite::Load(p, error) ? std::string("(loaded)") : error;
       },
       {"cannot read the file: is a directory", "cannot read the file: is not a regular file",
        "cannot read the file: is a link to a missing file"}},
      {"font",
       [](const fs::path& p) {
         std::string error;
         return engine::Font::Load(p, error) ? std::string("(loaded)") : error;
       },
       {"cannot read the file: is a directory", "cannot read the file: is not a regular file",
        "cannot read the file: is a link to a missing file"}},
      {"sound",
       [](const fs::path& p) {
         auto r = engine::LoadAudioClip(p.string());
         return r.clip ? std::string("(loaded)") : r.status.Message();
       },
       {"no such sound file", "no such sound file", "no such sound file"}},
      {"animator controller",
       [](const fs::path& p) {
         auto r = engine::AnimatorController::Load(p.string(), /*logError=*/false);
         return r.controller ? std::string("(loaded)") : r.error;
       },
       {"cannot read file: is a directory", "cannot read file: is not a regular file",
        "cannot read file: is a link to a missing file"}},
      {"navigation settings",
       [](const fs::path& p) {
         engine::LogCapture log;
         engine::NavSettings nav;
         if (engine::LoadNavSettings(p.string(), &nav)) return std::string("(loaded)");
         auto errors = log.Lines(engine::LogLevel::Error);
         return errors.empty() ? std::string() : errors.front();
       },
       {"cannot read the file: is a directory", "cannot read the file: is not a regular file",
        "cannot read the file: is a link to a missing file"}},
      {"settings",
       [](const fs::path& p) {
         engine::LogCapture log;
         engine::Settings settings;
         if (settings.LoadFile(p)) return std::string("(loaded)");
         auto errors = log.Lines(engine::LogLevel::Error);
         return errors.empty() ? std::string() : errors.front();
       },
       {"cannot read: is a directory", "cannot read: is not a regular file",
        "cannot read: is a link to a missing file"}},
      {"asset file",
       [](const fs::path& p) {
         engine::AssetDatabase db(p.parent_path());
         engine::LoadContext ctx(p.filename().string(), &db);
         engine::Json json;
         if (db.ReadJson(p.filename().string(), json, ctx)) return std::string("(loaded)");
         return ctx.errors().empty() ? std::string() : ctx.errors().front();
       },
       {"/folder: is a directory", "/pipe: is not a regular file",
        "/dangling: is a link to a missing file"}},
  };
  TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "gone", dir / "dangling");
  const std::vector<std::string> paths = {"folder", "pipe", "dangling"};
  for (const auto& loader : loaders) {
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(std::string(loader.name) + " from " + paths[i]);
      const std::string error = loader.load(dir / paths[i]);
      EXPECT_NE(error.find(loader.want[i]), std::string::npos) << error;
    }
  }
}

}  // namespace
