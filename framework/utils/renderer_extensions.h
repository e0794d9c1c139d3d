#pragma once
// Colour, visibility and blend-mode helpers on renderers and materials.
// Null arguments do nothing (and test as not visible).
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "framework/utils/render_mode.h"

namespace Template::Scripts::Extensions {

class RendererExtensionMethods {
 public:
  // The sprite's own alpha; a negative value is raised to 0.
  static void SetAlpha(engine::SpriteRenderer* sprite, float alpha);

  // Whether any part of the renderer's world bounds lies inside the camera's
  // view (between its near and far planes). Only the box is tested: a
  // renderer behind a wall still counts as visible.
  static bool IsVisibleFrom(const engine::Renderer* renderer, const engine::Camera* camera);

  // World-space axis-aligned bounds of what the renderer draws: its mesh (a
  // sprite's quad at its size) under the object's pose and scale. A renderer
  // with no mesh is a point at its object's position.
  static void WorldBounds(const engine::Renderer& renderer, engine::Vec3& center,
                          engine::Vec3& extents);
};

class MaterialExtensionMethods {
 public:
  // The colour's alpha; a negative value is raised to 0.
  static void SetAlpha(engine::Material* material, float alpha);
};

// Puts the material in one of the four blend set-ups and returns that row.
// The engine's material keeps only the mode; its renderer draws each mode
// with the row's blend factors, depth writes, keyword and queue.
const RenderModeSettings& ChangeRenderMode(engine::Material* material, RenderMode mode);

}  // namespace Template::Scripts::Extensions
