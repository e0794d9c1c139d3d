#pragma once
// CameraHandler: the scene's camera, offered to everyone through the
// container (a SingleMono). InjectCameraInCanvas hands it to a world canvas.
#include "engine/core/object.h"
#include "framework/di/injected_mono.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Template::Scripts::DI {

class CameraHandler : public SingleMono {
  TURF_INJECTABLE(CameraHandler, SingleMono);

  engine::Ref<engine::Camera> Camera;  // Get: the camera on this object

  const char* TypeName() const override { return "CameraHandler"; }
};

class InjectCameraInCanvas : public InjectedMono {
  TURF_INJECTABLE(InjectCameraInCanvas, InjectedMono);

  // Points the canvas's world camera at the handler's camera.
  void OnSyncStart() override;

  engine::Ref<CameraHandler> _cameraHandler;  // In
  engine::Ref<engine::Canvas> _canvas;        // Get

  const char* TypeName() const override { return "InjectCameraInCanvas"; }
};

}  // namespace Template::Scripts::DI
