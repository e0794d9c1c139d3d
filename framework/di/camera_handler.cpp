/*
 * Passes a scene camera to a canvas through the container. CameraHandler takes the camera from its
 * own object; InjectCameraInCanvas receives that handler by injection, looks up its own canvas,
 * and joins the two in OnSyncStart, which runs once its fields are filled.
 */
#include "framework/di/camera_handler.h"

#include "engine/assets/field_codec.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/di/injection_table_builder.h"

namespace Template::Scripts::DI {

TURF_INJECTION_TABLE(CameraHandler) { t.Get("Camera", &CameraHandler::Camera); }

TURF_INJECTION_TABLE(InjectCameraInCanvas) {
  // In matches the exact class, so an object of a class derived from CameraHandler would not fill
  // this field.
  t.In("_cameraHandler", &InjectCameraInCanvas::_cameraHandler)
      .Get("_canvas", &InjectCameraInCanvas::_canvas);
}

void InjectCameraInCanvas::OnSyncStart() {
  // Either may be missing in a badly set-up scene: then there is nothing to point.
  if (!_canvas || !_cameraHandler) return;
  engine::Camera* camera = _cameraHandler->Camera.get();
  // A handler without a camera passes null on, replacing whatever the canvas had.
  _canvas->worldCamera.Reset(camera);
}

}  // namespace Template::Scripts::DI

using Template::Scripts::DI::CameraHandler;
using Template::Scripts::DI::InjectCameraInCanvas;

TURF_REGISTER_COMPONENT(CameraHandler, "CameraHandler", Template::Scripts::DI::SingleMono) {
  t.Field("Camera", &CameraHandler::Camera);
}
TURF_REGISTER_COMPONENT(InjectCameraInCanvas, "InjectCameraInCanvas",
                        Template::Scripts::DI::InjectedMono) {
  t.Field("_cameraHandler", &InjectCameraInCanvas::_cameraHandler)
      .Field("_canvas", &InjectCameraInCanvas::_canvas);
}
