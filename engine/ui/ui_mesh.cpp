/*
 * Collects coloured triangles and merges neighbouring shapes into one draw command where their
 * textures allow it. AddQuad and AddFan first ask Current for the command, then pass their uv
 * through MapUv, and finally append vertices and indices and raise the command's index count. That
 * order matters, because Current sets the plainOnWhite_ flag that MapUv reads.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Red takes the lowest byte and alpha the highest, so opaque red is 0xFF0000FF.
uint32_t PackColor(const Color& c) {
  auto byte = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color MultiplyColors(const Color& a, const Color& b) {
  return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void UiMeshBuilder::Clear() {
  texture_ = nullptr;
  breakNext_ = false;
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void UiMeshBuilder::SetTexture(const UiTexture* texture) { texture_ = texture; }

UiDrawCommand& UiMeshBuilder::Current() {
  plainOnWhite_ = false;
  if (!breakNext_ && !commands_.empty()) {
    UiDrawCommand& back = commands_.back();
    if (back.texture == texture_) return back;
    // The textures differ here, so a null texture_ means back.texture is set. A plain shape can
    // join it by sampling its white texel.
    if (!texture_ && back.texture->hasWhite) {
      plainOnWhite_ = true;
      return back;
    }
    // The reverse case, with texture_ set. The last command owns the vertices from firstVertex to
    // the end, so the loop can rewrite them all.
    if (!back.texture && texture_->hasWhite) {
      // The plain run so far moves onto this texture's white texel.
      for (size_t i = back.firstVertex; i < vertices_.size(); ++i)
        vertices_[i].uv = texture_->whiteUv;
      back.texture = texture_;
      return back;
    }
  }
  commands_.push_back(
      UiDrawCommand{texture_, indexCount(), 0, static_cast<uint32_t>(vertices_.size())});
  breakNext_ = false;
  return commands_.back();
}

Rect UiMeshBuilder::MapUv(const Rect& uv) const {
  if (!plainOnWhite_) return uv;
  const Vec2 w = commands_.back().texture->whiteUv;
  // With no width or height, every corner lands on the white texel.
  return Rect{w.x, w.y, 0, 0};
}

void UiMeshBuilder::AddQuad(const Rect& r, const Rect& picture, uint32_t color) {
  // Leaves before Current(), which could otherwise add a command with no indices.
  if (r.width == 0 || r.height == 0) return;
  UiDrawCommand& cmd = Current();
  const Rect uv = MapUv(picture);
  const auto base = static_cast<uint32_t>(vertices_.size());
  // uv.y is the top edge of the picture (v grows downwards), so the rect's
  // lower edge takes uv.y + uv.height.
  vertices_.push_back({{r.x, r.y}, {uv.x, uv.y + uv.height}, color});
  vertices_.push_back({{r.x + r.width, r.y}, {uv.x + uv.width, uv.y + uv.height}, color});
  vertices_.push_back({{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y}, color});
  vertices_.push_back({{r.x, r.y + r.height}, {uv.x, uv.y}, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmd.indexCount += 6;
}

// The ring is not closed: n points give n - 1 triangles, so a full loop must repeat its first
// point. Each point's uv comes from its place in `bounds`.
void UiMeshBuilder::AddFan(Vec2 center, std::span<const Vec2> ring, const Rect& bounds,
                           const Rect& picture, uint32_t color) {
  if (ring.size() < 2 || bounds.width == 0 || bounds.height == 0) return;
  UiDrawCommand& cmd = Current();
  const Rect uv = MapUv(picture);
  auto uvOf = [&](Vec2 p) {
    const float fx = (p.x - bounds.x) / bounds.width;
    const float fy = (p.y - bounds.y) / bounds.height;
    return Vec2{uv.x + fx * uv.width, uv.y + (1.0f - fy) * uv.height};
  };
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({center, uvOf(center), color});
  for (Vec2 p : ring) vertices_.push_back({p, uvOf(p), color});
  for (uint32_t i = 0; i + 1 < ring.size(); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + 1 + i);
    indices_.push_back(base + 2 + i);
  }
  cmd.indexCount += static_cast<uint32_t>(ring.size() - 1) * 3;
}

// Adds absolute areas, so winding does not matter and overlaps count each time. The range is cut
// to the indices there are, and an incomplete last triangle is skipped.
float TriangleArea(const UiMeshBuilder& mesh, uint32_t firstIndex, uint32_t indexCount) {
  double area = 0;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  const size_t end = std::min<size_t>(size_t{firstIndex} + indexCount, idx.size());
  for (size_t i = firstIndex; i + 3 <= end; i += 3) {
    const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
  }
  return static_cast<float>(area);
}

}  // namespace engine
