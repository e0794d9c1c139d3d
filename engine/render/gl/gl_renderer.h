#pragma once
// The OpenGL side of the 3D pass: uploads a DrawList and draws it into an
// offscreen frame that the platform shows and screenshots.
//
// Written for OpenGL 3.3 core and kept inside OpenGL ES 3.0 (instanced
// arrays, sampler2DShadow, framebuffer blits, no geometry shaders); see
// gl_program.h for the version line.
//
// Needs a current GL context for every call but the constructor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace engine {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the meshes. False (with the reason in
  // `error`) when the context cannot run them.
  bool Init(std::string& error);
  void Shutdown();
  bool initialized() const;

  // Draws `list` into the offscreen frame of the given pixel size (made or
  // resized as needed) and leaves that frame bound for later passes.
  void Render(const DrawList& list, int width, int height);
  // The same into one camera's rectangle of the frame: only that rectangle is
  // cleared and drawn, so cameras drawn later in depth order show over it.
  void Render(const DrawList& list, int width, int height, const PixelRect& viewport);
  // Clears the offscreen frame to `color` (no camera in the scene).
  void ClearOnly(const Color& color, int width, int height);
  // Binds the offscreen frame again (for passes drawn after the 3D pass).
  void BindFrame();
  // Copies the offscreen frame to the window's framebuffer.
  void BlitToScreen(int width, int height);
  // The last frame as RGBA rows, top row first.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

  int drawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
