#pragma once
// UiRenderer: draws a UiBatch with OpenGL (3.3 core, kept within ES 3.0).
//
// Two passes of frame step 11, after the 3D pass (render_order.h): world
// canvases with the scene's depth buffer (tested, not written), then the
// screen canvases over everything, in pixels of engine::Screen. Both draw
// into whatever frame the 3D pass left bound. The hooks draw only while a
// window is open, so headless runs never touch GL; the batch itself is built
// headless (ui_batch.h).
//
// Known limit: GL textures of sprites and fonts are made on first use and
// kept for the context's life (they are few and live as long as the assets).
#include <memory>

#include "engine/core/math.h"

namespace engine {

class UiBatch;
class Camera;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current context. False (and one error line) when the shaders fail.
  bool Init();
  bool initialized() const;

  // World canvases of `batch`, each seen by its canvas's camera (or `fallback`).
  void DrawWorld(const UiBatch& batch, const Camera* fallback, int width, int height);
  // Screen canvases of `batch` over a frame of width x height pixels.
  void DrawScreen(const UiBatch& batch, int width, int height);

  int drawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
