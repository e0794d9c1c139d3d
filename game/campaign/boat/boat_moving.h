#pragma once
// BoatMoving: on the first visit to the hub the map character arrives by
// boat. The character rides it to `destination`; the skin shop button is off
// meanwhile, and the map guide comes on when the boat lands. Later visits
// leave everything as it is.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine
class CharMapMoveController;
class MapGuide;

class BoatMoving : public engine::Behaviour {
 public:
  static constexpr float kStartDelay = 0.25f, kCrossing = 3;  ///< [s]

  engine::Ref<CharMapMoveController> player;   ///< the map character's controller
  engine::Ref<engine::Transform> destination;  ///< where the boat lands
  engine::Ref<MapGuide> mapGuide;              ///< switched on at the landing
  engine::Ref<engine::Image> skinShopImage;    ///< the skin shop button's picture

  bool Sailing() const { return sailing_; }
  bool Landed() const { return landed_; }

  const char* TypeName() const override { return "BoatMoving"; }

 protected:
  void Start() override;

 private:
  engine::Routine Arrive();
  bool sailing_ = false, landed_ = false;
};
