#pragma once
// The levels of the shipped build list (assets/build.json): build index 2
// on, the city of houses left out. Read when asked, so test cases and
// benchmarks can be made one per level, whatever the build holds.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/runtime.h"

namespace level_test {

struct ShippedLevel {
  int index = 0;
  std::string name, path;
  // "level05" for "scenes/level05.json": letters and digits only, as test
  // and benchmark names take them.
  std::string Tag() const {
    std::string tag;
    for (char c : std::filesystem::path(path).stem().string())
      if (std::isalnum(static_cast<unsigned char>(c))) tag += c;
    return tag.empty() ? "build" + std::to_string(index) : tag;
  }
};

inline void PrintTo(const ShippedLevel& level, std::ostream* os) { *os << level.path; }

// The assets folder: the checkout's, or $TURF_LEVEL_ASSETS for content not
// in the checkout yet (a level generator's fresh output, walked and timed
// before it is committed).
inline std::string ShippedAssets() {
  const char* other = std::getenv("TURF_LEVEL_ASSETS");
  return other && *other ? std::string(other) : std::string(TURF_SOURCE_DIR) + "/assets";
}

inline std::vector<ShippedLevel> ShippedLevels(const std::string& assets = ShippedAssets()) {
  engine::AssetDatabase db(assets);
  engine::LoadContext ctx("build.json", &db);
  std::vector<engine::BuildEntry> build;
  db.LoadBuildList(build, ctx);
  std::vector<ShippedLevel> out;
  for (size_t i = 2; i < build.size(); ++i)
    if (!build[i].city) out.push_back({static_cast<int>(i), build[i].name, build[i].path});
  return out;
}

}  // namespace level_test
