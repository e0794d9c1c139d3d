#include "flow/progression/level_links.h"

#include "engine/core/statics.h"

// The providers point into a level's objects: a campaign reset or a test starts without them.
TURF_STATIC_RESET({
  LevelLinks::currentProgress = nullptr;
  LevelLinks::GetStateInstanceName = nullptr;
  LevelLinks::difficultyForAnalytics = nullptr;
});
