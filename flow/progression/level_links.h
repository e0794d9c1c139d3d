#pragma once
// What the flow layer reads from the game above it: the win check's progress
// percentage, the campaign map's state name and difficulty label. The game
// installs these providers when its level systems are created (the win check,
// the level's state info) and takes them back when they go; until then, and
// in scenes without them, the flow reads the defaults (progress 0, the state
// name " " that "InstanceIDState" defaults to, no difficulty label).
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
    return GetStateInstanceName ? GetStateInstanceName() : std::string(" ");
  }
  static std::string Difficulty() {
    return difficultyForAnalytics ? difficultyForAnalytics() : std::string();
  }
};
