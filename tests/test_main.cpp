#include <gtest/gtest.h>

#include "engine/core/statics.h"

// Every test starts with the game's statics at their defaults.
class StaticsResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { engine::ResetAllStatics(); }
};

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StaticsResetListener);
  return RUN_ALL_TESTS();
}
