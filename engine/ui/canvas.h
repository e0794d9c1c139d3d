#pragma once
// Canvas: the root of a UI tree, and CanvasScaler, which sizes a screen canvas.
//
// A screen canvas (ScreenSpaceOverlay) covers the window: its rectangle is the
// screen size divided by the scale factor, lower-left at (0, 0), and one canvas
// unit is `scaleFactor` pixels. It is drawn over the 3D picture, lower
// sortingOrder first, and takes pointer raycasts.
//
// A world canvas (WorldSpace) is a rectangle in the 3D world: its own
// RectTransform's sizeDelta and pivot give the rectangle in the canvas
// object's local units, and its Transform places it (price labels at zones,
// health bars over squads; scale the object down, 0.01 and so on). It is drawn
// with the 3D picture, depth-tested, and takes no pointer raycasts.
//
// A canvas under another canvas is laid out and drawn as part of it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode =
      CanvasRenderMode::ScreenSpaceOverlay;  ///< ScreenSpaceCamera draws as an overlay
  int sortingOrder = 0;                      ///< higher draws later and is hit first
  Ref<Camera> worldCamera;  ///< views a world canvas (its labels face it); null: the main camera

  // The camera a world canvas faces: worldCamera, else the main camera.
  Camera* ViewCamera() const;

  bool isRootCanvas() const;
  // Screen canvases: canvas units -> pixels. 1 for world canvases.
  float scaleFactor() const;
  // Placement of the canvas's own rectangle (what its children are laid out in).
  RectPlacement RootPlacement() const;

  // The screen size screen canvases are laid out for, in pixels (engine::Screen).
  static Vec2 ScreenSize();

  const char* TypeName() const override { return "Canvas"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};  ///< [px] [>0] the size the layout was designed for
  float matchWidthOrHeight = 0;          ///< [0..1] 0 follows the width, 1 the height
  float scaleFactor = 1;                 ///< [>0] ConstantPixelSize only

  // Pixels per canvas unit for a screen of `screen` pixels. The width and
  // height ratios are blended in log space, so that a screen twice as wide and
  // half as tall as the reference keeps scale 1 at a match of 0.5.
  float ScaleFactorFor(Vec2 screen) const;

  const char* TypeName() const override { return "CanvasScaler"; }
};

// The canvases of a scene, in the order they were switched on.
class CanvasRegistry : public SceneSystem {
 public:
  void Add(Canvas* c);
  void Remove(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Root canvases to draw, lowest sortingOrder first (ties keep their order).
  void SortedRoots(std::vector<Canvas*>& out) const;

 private:
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
