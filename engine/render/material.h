#pragma once
// Materials: the colour, blend mode and optional texture of a renderer's
// slot, and the table that says how each blend mode is drawn.
//
// A Material is a plain record (value semantics): game code that "sets the
// building's material" copies a record into the renderer's slot, and a colour
// tween on one renderer never bleeds into another that started from the same
// file.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Numbered as the game's material modes are (0 Opaque .. 3 Transparent).
enum class RenderMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

// Blend factors in the material system's numbering; the GL renderer maps them.
enum class BlendFactor { Zero = 0, One = 1, SrcAlpha = 5, OneMinusSrcAlpha = 10 };

// How one mode draws.
struct RenderModeState {
  RenderMode mode;
  BlendFactor srcBlend;
  BlendFactor dstBlend;
  bool zWrite;
  bool alphaTest;      // fragments below kAlphaCutoff are dropped
  bool premultiplied;  // colour is multiplied by alpha in the shader
  int renderQueue;     // draw order; the Opaque row's 2000 is the shader's own queue
  bool sortBackToFront() const { return renderQueue >= kTransparentQueue; }

  static constexpr int kGeometryQueue = 2000;
  static constexpr int kAlphaTestQueue = 2450;
  static constexpr int kTransparentQueue = 3000;
  static constexpr float kAlphaCutoff = 0.5f;
};

// The row for `mode`; an out-of-range value gives the Opaque row.
const RenderModeState& RenderModeInfo(RenderMode mode);
std::string_view RenderModeName(RenderMode mode);

struct Material {
  Color color{1, 1, 1, 1};
  RenderMode renderMode = RenderMode::Opaque;
  std::string texture;  ///< PNG path under the assets folder; empty: none
  // Added to the texture coordinates, so a scrolling belt or sign moves its
  // picture without touching the mesh (the texture repeats).
  Vec2 textureOffset{0, 0};  ///< [uv]

  friend bool operator==(const Material&, const Material&) = default;
  // Sets alpha, raising a negative value to 0.
  void SetAlpha(float alpha);
};

// Resolves a texture path from scene data against the assets folder (the
// current asset database's, else the working directory). Absolute paths and
// any ".." step are refused, so scene data cannot reach outside the assets.
// Empty, with the reason in `why`, when refused.
std::string ResolveTexturePath(const std::string& path, std::string& why);

}  // namespace engine
