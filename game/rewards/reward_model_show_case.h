#pragma once
// The preview a reward point shows of what it offers. A point carries one
// model per reward it may offer; on the first frame each RewardModelShowCase
// whose reward is not the point's hides itself, and the one that matches
// becomes the point's RewardModel. RewardModelRotator keeps a model bobbing
// and turning.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class RewardButtonPopUpActivator;

class RewardModelShowCase : public engine::Behaviour {
 public:
  engine::Ref<RewardButtonPopUpActivator> _rewardButtonPopUpActivator;  ///< its point
  int currentModelIndex = 0;  ///< [0..6] the reward this model shows

  const char* TypeName() const override { return "RewardModelShowCase"; }

 protected:
  void Start() override;
};

class RewardModelRotator : public engine::Behaviour {
 public:
  float bob = 0.5f;         ///< [m] [>=0] down and back
  float bobSeconds = 1.5f;  ///< [s] [>0] one way of the bob
  float turnSeconds = 5;    ///< [s] [>0] one full turn about the vertical

  const char* TypeName() const override { return "RewardModelRotator"; }

 protected:
  void Start() override;
};
