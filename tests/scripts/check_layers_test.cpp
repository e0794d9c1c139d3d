// The include check of the test command, run on small trees: each arrow
// against the order fails it and is named by file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a run that gave no exit code: the pipe could not be opened, or the
// script was ended by a signal. It matches none of the codes the tests expect (0, 1 and 2), so
// such a run fails every test.
struct CheckRun {
  int status = -1;
  std::string output;
};

// Both paths stand in single quotes so that the shell keeps one with spaces whole. 2>&1 folds the
// error stream into the one pipe popen reads, so faults are caught whichever stream they are
// written to.
CheckRun RunCheck(const fs::path& root) {
  const std::string cmd = std::string("'") + TURF_SOURCE_DIR + "/scripts/check-layers.sh' '" +
                          root.string() + "' 2>&1";
  CheckRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // A line longer than 511 characters arrives in pieces, and appending them joins it again.
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  // pclose gives a wait status, not the exit code, so the code has to be unpacked; a script that
  // did not exit normally counts as -1.
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

struct SourceFile {
  const char* path;
  const char* text;
};

// Adds to whatever tree already stands under root, which lets a case lay one bad file over the
// sound tree with a second call.
void WriteTree(const fs::path& root, const std::vector<SourceFile>& files) {
  for (const SourceFile& f : files) {
    fs::create_directories((root / f.path).parent_path());
    turf_test::WriteAll(root / f.path, f.text);
  }
}

// A tree that keeps every rule: downward arrows, own-folder includes, the
// window platform using SDL and GL, the app reaching the window.
const std::vector<SourceFile> kSound = {
    {"engine/core/object.h", "#pragma once\n#include <vector>\n"},
    {"engine/platform/sdl/window.cpp", "#include <SDL.h>\n#include \"engine/core/object.h\"\n"},
    {"engine/render/gl/pass.cpp", "#include <epoxy/gl.h>\n#include \"engine/platform/sdl/window.h\"\n"},
    {"framework/di/box.h", "#include \"engine/core/object.h\"\n"},
    {"services/ads/ads.h", "#include \"framework/di/box.h\"\n"},
    {"flow/boot/boot.cpp", "#include \"services/ads/ads.h\"\n#include \"local.h\"\n"},
    {"game/army/army.cpp", "#include \"flow/boot/boot.h\"\n// #include \"app/main.h\" (a comment)\n"},
    {"app/main.cpp", "#include \"game/army/army.h\"\n#include \"engine/platform/sdl/window.h\"\n"},
};

TEST(CheckLayers, ATreeInOrderPasses) {
  turf_test::TempDir dir("layers");
  WriteTree(dir.path(), kSound);
  const CheckRun r = RunCheck(dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(CheckLayers, EachArrowAgainstTheOrderFailsNamingFileAndLine) {
  struct Case {
    SourceFile bad;
    std::string expected;  // the start of the fault's line
  };
  const std::vector<Case> cases = {
      {{"services/rewards/revive.h", "#pragma once\n\n#include \"game/combat/health.h\"\n"},
       "services/rewards/revive.h:3: services includes game/combat/health.h"},
      {{"engine/core/scene.cpp", "#include \"framework/di/box.h\"\n"},
       "engine/core/scene.cpp:1: engine includes framework/di/box.h"},
      {{"flow/boot/hub.cpp", "  #  include <game/army/army.h>\n"},
       "flow/boot/hub.cpp:1: flow includes game/army/army.h"},
      {{"game/ui/hud.cpp", "#include \"app/autoplay.h\"\n"},
       "game/ui/hud.cpp:1: game includes app/autoplay.h"},
      {{"engine/audio/out.cpp", "#include <vector>\n#include <SDL.h>\n"},
       "engine/audio/out.cpp:2: SDL.h is a window or GL header"},
      {{"engine/ui/draw.cpp", "#include <epoxy/gl.h>\n"},
       "engine/ui/draw.cpp:1: epoxy/gl.h is a window or GL header"},
      {{"services/ads/card.cpp", "#include \"engine/platform/sdl/window.h\"\n"},
       "services/ads/card.cpp:1: engine/platform/sdl/window.h belongs to the window platform"},
      {{"engine/ui/batch.cpp", "#include \"engine/render/gl/pass.h\"\n"},
       "engine/ui/batch.cpp:1: engine/render/gl/pass.h belongs to the window platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad.path);
    turf_test::TempDir dir("layers");
    WriteTree(dir.path(), kSound);
    WriteTree(dir.path(), {c.bad});
    const CheckRun r = RunCheck(dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    // rfind with position 0 tries the very start alone, so the expected fault must open the
    // output; what follows on its line is left free.
    EXPECT_EQ(r.output.rfind(c.expected, 0), 0u) << r.output;
  }
}

// Status 2 keeps "nothing to check" apart from 1, a broken rule, so a mistyped root cannot pass
// for a tree in order.
TEST(CheckLayers, AnEmptyTreeIsAnErrorNotAPass) {
  turf_test::TempDir dir("layers");
  const CheckRun r = RunCheck(dir.path());
  EXPECT_EQ(r.status, 2) << r.output;
}

}  // namespace
