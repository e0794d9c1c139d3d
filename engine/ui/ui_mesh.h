#pragma once
// The UI's geometry: textures as the CPU holds them, vertices, and the
// builder that graphics write their triangles into. All headless; the
// renderer (render/gl/ui_renderer.h) only uploads what is here.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Pixels a UI graphic samples: a sprite (RGBA) or a font atlas (coverage only).
struct UiTexture {
  int width = 0, height = 0;
  int channels = 4;             // 4: RGBA, 1: coverage (drawn as white with that alpha)
  std::vector<uint8_t> pixels;  // top row first, as decoded
  uint64_t version = 1;         // bumped when the pixels change, so the renderer re-uploads
  // A fully white, opaque texel: plain-colour graphics can then draw from this
  // texture too and share its draw command (font atlases have one).
  bool hasWhite = false;
  Vec2 whiteUv{0};
  mutable uint32_t glName = 0;  // the renderer's texture, 0 until uploaded
  mutable uint64_t glVersion = 0;
};

struct UiVertex {
  Vec2 position;   // canvas units
  Vec2 uv;         // 0..1, v down from the texture's top row
  uint32_t color;  // RGBA8, red in the lowest byte
};

uint32_t PackColor(const Color& c);
Color MultiplyColors(const Color& a, const Color& b);

// One run of triangles that share a texture (null: plain colour).
struct UiDrawCommand {
  const UiTexture* texture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t firstVertex = 0;
};

// Where graphics put their triangles. Consecutive graphics with the same
// texture share one draw command; a texture change starts a new one, except
// between plain colour and a texture with a white texel, which share.
class UiMeshBuilder {
 public:
  void Clear();
  void SetTexture(const UiTexture* texture);
  // The next triangles start a new draw command (a canvas boundary).
  void BreakBatch() { breakNext_ = true; }

  // A rectangle with a rectangle of the texture (uv in 0..1, v down).
  void AddQuad(const Rect& r, const Rect& uv, uint32_t color);
  // A convex fan around `center`: triangles (center, ring[i], ring[i+1]).
  // uv of each point is its place inside `bounds` mapped onto `uv`.
  void AddFan(Vec2 center, std::span<const Vec2> ring, const Rect& bounds, const Rect& uv,
              uint32_t color);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiDrawCommand>& commands() const { return commands_; }
  uint32_t indexCount() const { return static_cast<uint32_t>(indices_.size()); }

 private:
  UiDrawCommand& Current();
  Rect MapUv(const Rect& uv) const;
  const UiTexture* texture_ = nullptr;
  bool plainOnWhite_ = false;  // the current triangles are plain colour drawn from a white texel
  bool breakNext_ = false;
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiDrawCommand> commands_;
};

// Area of the triangles in [first, first + count) of the builder's indices
// (tests and checks of fill geometry).
float TriangleArea(const UiMeshBuilder& mesh, uint32_t firstIndex, uint32_t indexCount);

}  // namespace engine
