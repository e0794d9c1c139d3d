#include "engine/ui/face_camera.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

void FaceCamera::Face() {
  Camera* cam = targetCamera.get();
  if (!cam)
    if (const auto* canvas = GetComponentInParent<Canvas>(true)) cam = canvas->ViewCamera();
  if (!cam) cam = Camera::main();
  if (!cam) return;
  // The camera's own rotation, not a look-at: labels side by side stay in
  // one plane instead of fanning out towards the eye.
  transform()->SetRotation(cam->transform()->rotation());
}

TURF_REGISTER_COMPONENT(FaceCamera, "FaceCamera", Behaviour) {
  t.Field("targetCamera", &FaceCamera::targetCamera);
}

}  // namespace engine
