// Every loader that reads a file whole, given a path that is no plain file: a
// directory ended the run from inside a stream iterator, and a pipe held the
// game at the open for good. Each must come back with an error that says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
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
