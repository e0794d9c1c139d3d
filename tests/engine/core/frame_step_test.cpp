// Work spread over frames: Time::IsEveryNthFrame picks one frame of every n,
// and a count of 0 or less means every frame (a data value never divides by zero).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"

using engine::Time;

TEST(FrameStep, OneFrameOfEveryNAndEveryFrameForNoCount) {
  struct Case {
    int n;
    std::vector<int> frames;  // of frames 0..9, the ones picked
  };
  const Case cases[] = {{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                        {3, {0, 3, 6, 9}},
                        {5, {0, 5}},
                        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                        {-4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    Time::Reset();
    std::vector<int> picked;
    for (int f = 0; f < 10; ++f) {
      if (Time::IsEveryNthFrame(c.n)) picked.push_back(Time::frameCount());
      Time::Advance(1.0f / 60);
    }
    EXPECT_EQ(picked, c.frames) << "n = " << c.n;
  }
  Time::Reset();
}
