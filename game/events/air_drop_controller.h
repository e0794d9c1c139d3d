#pragma once
// AirDropController: supply boxes that parachute into the district once play
// has begun. A box falls onto one drop point (the controller's children, in
// order); when it has landed, the drops' reward point slides out beside it and
// offers money or metal for a rewarded ad. An offer taken or left alone for
// `lifeTime` makes room for the next box `cooldown` later, at the next point;
// past the last point a random one other than the first and the last.
//
// That draw needs at least three drop points (--validate says so); with fewer
// the drops wrap round the points there are, and with none no box falls.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class RewardButtonPopUpActivator;

class AirDropController : public engine::Behaviour {
 public:
  static constexpr int kMinPoints = 3;

  // Designer fields.
  engine::TemplateRef airdrop;  ///< the box: child 0 money look, child 1 metal
  engine::Ref<engine::GameObject> airDropRewardObject;  ///< the drops' reward point (index 4 or 5)
  float cooldown = 10;       ///< [s] [>=0] between a finished drop and the next
  float lifeTime = 10;       ///< [s] [>=0] how long a landed offer waits
  float dropHeight = 50;     ///< [m] a box starts this far above its point
  float fallSeconds = 6.5f;  ///< [s] [>=0] its fall
  float landingLift = 0.4f;  ///< [m] it comes to rest this far above its point
  engine::Vec3 rewardOffset{1.5f, -0.5f, -4.4f};  ///< [m] where the point rests, from the box
  float rewardSlideSeconds = 1.1f;                ///< [s] [>=0] the point's slide there

  // State.
  std::vector<engine::Ref<engine::Transform>> points;
  engine::Ref<RewardButtonPopUpActivator> rewardPoint;
  int numberOfAirDrop = 0;
  float currentLifeTime = 0;
  bool isCooldown = false;
  float time = 0;
  engine::Ref<engine::GameObject> newAirDrop;

  // The point after `current` among `count` (the random draw past the last).
  static int NextPoint(int current, int count);

  const char* TypeName() const override { return "AirDropController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine FirstDrop();
  void DropBox(int point);
  bool RewardShown() const;
};
