#pragma once
// A health that counts the hits it takes, for the AI tests: whoever shoots
// it, the test can tell how often and how hard.
#include "game/combat/health.h"

namespace ai_test {

class CountingHealth : public Health {
 public:
  int hits = 0;
  void TakeDamage(int d) override {
    ++hits;
    healthPoints -= d;
    if (healthPoints <= 0) isKilled = true;
  }
};

}  // namespace ai_test
