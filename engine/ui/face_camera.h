#pragma once
// FaceCamera: keeps a world label or bar turned to the camera (price labels
// at zones, health bars over squads), so it reads square-on from any side.
// Put it on the world canvas's object. It turns in LateUpdate, after the
// camera has followed the leader in Update.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {

class Camera;

class FaceCamera : public Behaviour {
 public:
  Ref<Camera> targetCamera;  ///< null: the canvas's camera, else the main camera

  // Turns now (also usable after moving the camera by hand).
  void Face();

  const char* TypeName() const override { return "FaceCamera"; }

 protected:
  void LateUpdate() override { Face(); }
};

}  // namespace engine
