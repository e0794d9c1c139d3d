#pragma once
// UiBatch: every canvas of a scene turned into one vertex and index list with
// draw commands, world canvases first (drawn with the 3D picture), then the
// screen canvases by sortingOrder. Headless; the renderer draws it as is.
// A steady frame reuses the previous frame's storage.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Scene;

struct UiCanvasDraw {
  const Canvas* canvas = nullptr;
  bool world = false;
  Mat4 model{1};          // world canvases: canvas units -> world
  float scaleFactor = 1;  // screen canvases: canvas units -> pixels
  uint32_t firstCommand = 0, commandCount = 0;
};

class UiBatch {
 public:
  void Build(Scene& scene);
  // One canvas on its own (tests, tools).
  void AddCanvas(const Canvas& canvas);
  void Clear();

  const UiMeshBuilder& mesh() const { return mesh_; }
  const std::vector<UiCanvasDraw>& canvases() const { return canvases_; }
  size_t graphicCount() const { return graphics_; }

 private:
  UiMeshBuilder mesh_;
  std::vector<UiCanvasDraw> canvases_;
  std::vector<Canvas*> order_;
  size_t graphics_ = 0;
};

}  // namespace engine
