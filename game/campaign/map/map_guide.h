#pragma once
// Guides to the next open states: after the first conquest, once the gems
// have been spent, a hand points at each state that is open now, and moves
// under the menu's go button once a state is tapped.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}
class UsaStateController;

class MapGuide : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> hand;
  engine::Ref<UsaStateController> state;
  engine::Ref<engine::RectTransform> buttonGoToLvltransform;
  engine::Vec3 offset{0, 0, -1};  ///< [m] from the state's position to where the hand points
  engine::Vec2 underGoButton{0, -156.5f};  ///< [canvas units] the hand's place under the go button

  const char* TypeName() const override { return "MapGuide"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Camera> _camera;
};

class GuideForNextAvailableStates : public engine::Behaviour {
 public:
  std::vector<engine::Ref<MapGuide>> mapGuides;  ///< disabled until they are due
  float delay = 1.15f;  ///< [s] [>=0] after the hub starts
  int finishedScenesForGuides = 2;  ///< [>=1] the guides show at exactly this many finished scenes

  const char* TypeName() const override { return "GuideForNextAvailableStates"; }

 protected:
  void Start() override;

 private:
  engine::Routine StartRoutine();
};
