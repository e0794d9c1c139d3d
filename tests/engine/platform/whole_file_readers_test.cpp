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

const std::string kLoaded = "(loaded)";

// For the loaders of the form Load(path, error).
template <typename T>
std::string LoadOrError(const fs::path& p) {
  std::string error;
  return T::Load(p, error) ? kLoaded : error;
}

// For the loaders that report through the log: their first error line.
std::string LoggedError(const std::function<bool()>& load) {
  engine::LogCapture log;
  if (load()) return kLoaded;
  auto errors = log.Lines(engine::LogLevel::Error);
  return errors.empty() ? std::string() : errors.front();
}

std::vector<std::string> Reasons(const std::string& lead) {
  return {lead + "is a directory", lead + "is not a regular file",
          lead + "is a link to a missing file"};
}

TEST(WholeFileReaders, PathThatIsNoPlainFileGivesAnErrorNotACrash) {
  const std::vector<Loader> loaders = {
      {"sprite", LoadOrError<engine::Sprite>, Reasons("cannot read the file: ")},
      {"font", LoadOrError<engine::Font>, Reasons("cannot read the file: ")},
      {"sound",
       [](const fs::path& p) {
         auto r = engine::LoadAudioClip(p.string());
         return r.clip ? kLoaded : r.status.Message();
       },
       {"no such sound file", "no such sound file", "no such sound file"}},
      {"animator controller",
       [](const fs::path& p) {
         auto r = engine::AnimatorController::Load(p.string(), /*logError=*/false);
         return r.controller ? kLoaded : r.error;
       },
       Reasons("cannot read file: ")},
      {"navigation settings",
       [](const fs::path& p) {
         engine::NavSettings nav;
         return LoggedError([&] { return engine::LoadNavSettings(p.string(), &nav); });
       },
       Reasons("cannot read the file: ")},
      {"settings",
       [](const fs::path& p) {
         engine::Settings settings;
         return LoggedError([&] { return settings.LoadFile(p); });
       },
       Reasons("cannot read: ")},
      {"asset file",
       [](const fs::path& p) {
         engine::AssetDatabase db(p.parent_path());
         engine::LoadContext ctx(p.filename().string(), &db);
         engine::Json json;
         if (db.ReadJson(p.filename().string(), json, ctx)) return kLoaded;
         return ctx.errors().empty() ? std::string() : ctx.errors().front();
       },
       Reasons(": ")},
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
