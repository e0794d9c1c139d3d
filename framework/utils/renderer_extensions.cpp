/*
 * Builds a world-space box around what a renderer draws and tests it against the planes of a
 * camera's clip matrix. IsVisibleFrom gets its box from WorldBounds, which does not check for null
 * and needs a renderer with a transform. The remaining functions pass alpha or a blend mode on to
 * the engine object.
 */
#include "framework/utils/renderer_extensions.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/primitive_mesh.h"

namespace Template::Scripts::Extensions {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

void RendererExtensionMethods::SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
  if (sprite) sprite->SetAlpha(alpha);
}

void RendererExtensionMethods::WorldBounds(const engine::Renderer& renderer, Vec3& center,
                                           Vec3& extents) {
  const engine::Transform& t = *renderer.transform();
  engine::PrimitiveMesh mesh;
  Mat4 model = t.localToWorldMatrix();
  switch (renderer.kind()) {
    case engine::Renderer::Kind::Mesh:
      mesh = static_cast<const engine::MeshRenderer&>(renderer).mesh;
      break;
    case engine::Renderer::Kind::Sprite: {
      const auto& s = static_cast<const engine::SpriteRenderer&>(renderer);
      mesh = engine::PrimitiveMesh::Quad;
      // The size scales the quad in local space, before the object's own pose, so the bounds code
      // below serves sprites and meshes alike.
      model = model * glm::scale(Mat4(1.0f), Vec3(s.size.x, s.size.y, 1.0f));
      break;
    }
    default:
      center = t.position();
      // With zero extents the plane test in IsVisibleFrom becomes a plain point test.
      extents = Vec3(0.0f);
      return;
  }
  const engine::MeshData& md = engine::GetPrimitiveMesh(mesh);
  center = Vec3(model * Vec4(md.boundsCenter, 1.0f));
  // A box under a linear map: each world half-size is the absolute row of the
  // map applied to the local half-sizes.
  extents = Vec3(0.0f);
  // model[col] is a column, so the row sums build up one column at a time. A unit cube turned 45
  // degrees about z gets 0.354 + 0.354 = 0.707 in x and y.
  for (int col = 0; col < 3; ++col) extents += glm::abs(Vec3(model[col])) * md.boundsExtents[col];
}

bool RendererExtensionMethods::IsVisibleFrom(const engine::Renderer* renderer,
                                             const engine::Camera* camera) {
  if (!renderer || !camera) return false;
  Vec3 center, extents;
  WorldBounds(*renderer, center, extents);
  // The six planes of the clip matrix, each row 3 plus or minus row 0, 1, 2.
  const Mat4 m = camera->ViewProjectionMatrix();
  // glm indexes the column first, so a row is gathered across the four columns.
  const Vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
  for (int axis = 0; axis < 3; ++axis) {
    const Vec4 row(m[0][axis], m[1][axis], m[2][axis], m[3][axis]);
    for (float side : {1.0f, -1.0f}) {
      // Together the planes say -w <= x, y, z <= w in clip space, so depth is taken to start at
      // -w. They are not normalised, as only the sign of the result matters.
      const Vec4 plane = w + side * row;
      const Vec3 n(plane);
      // The box corner furthest along the plane's normal.
      if (glm::dot(n, center) + glm::dot(glm::abs(n), extents) + plane.w < 0.0f) return false;
    }
  }
  return true;
}

void MaterialExtensionMethods::SetAlpha(engine::Material* material, float alpha) {
  if (material) material->SetAlpha(alpha);
}

const RenderModeSettings& ChangeRenderMode(engine::Material* material, RenderMode mode) {
  const RenderModeSettings& row = ShaderExtensionMethods::ChangeRenderMode(mode);
  // The value comes from the row, not from mode, so an out-of-range mode has already become 0,
  // Opaque. The cast relies on engine::RenderMode using the same numbers.
  if (material) material->renderMode = static_cast<engine::RenderMode>(row.modeProperty);
  return row;
}

}  // namespace Template::Scripts::Extensions
