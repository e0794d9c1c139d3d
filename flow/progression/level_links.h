#pragma once
// What the flow layer reads from the game above it: the win check's progress
// percentage, the campaign map's state name and difficulty label. The game's
// systems install these providers when they load; until then the flow reads
// the defaults (progress 0, no state name, no difficulty label).
#include <functional>
#include <string>

struct LevelLinks {
  // The win check's static currentProgress (0..100).
  static inline std::function<int()> currentProgress;
  // The campaign map's GetStateInstanceName.
  static inline std::function<std::string()> GetStateInstanceName;
  // The campaign map's difficultyForAnalytics ("easy", "middle", "hard").
  static inline std::function<std::string()> difficultyForAnalytics;

  static int CurrentProgress() { return currentProgress ? currentProgress() : 0; }
  static std::string StateInstanceName() {
    return GetStateInstanceName ? GetStateInstanceName() : std::string();
  }
  static std::string Difficulty() {
    return difficultyForAnalytics ? difficultyForAnalytics() : std::string();
  }
};
