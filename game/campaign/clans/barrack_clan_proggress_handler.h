#pragma once
// BarrackClanProggressHandler: beside each rival barracks. The first frame the
// barracks is down (health 0 or less, or the object already removed) it tells
// the family opener, once.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class BuildingColorizing;
class Health;

class BarrackClanProggressHandler : public engine::Behaviour {
 public:
  engine::Ref<Health> _playerHealth;  ///< the barracks' health
  // Its side colouring, whose id is the team ID; without one the team is the
  // side of the barracks' layer, which the side set-up writes.
  engine::Ref<BuildingColorizing> _buildingColorizing;
  bool isOpened = false;

  int TeamId() const;

  const char* TypeName() const override { return "BarrackClanProggressHandler"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool seen_ = false;         // the barracks was there on some frame
  engine::Vec3 lastAt_{0};    // where it stood, for a barracks removed before this noticed
  int lastTeam_ = 0;
};
