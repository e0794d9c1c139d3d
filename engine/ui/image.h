#pragma once
// Image: a coloured rectangle, optionally showing a sprite, optionally filled
// part way (progress bars, purchase rings, conquest bars).
//
// Filled images cut the rectangle, not the picture's pixels: a horizontal or
// vertical fill keeps the part from the origin edge up to fillAmount of the
// size; a radial 360 fill keeps the sector swept from the origin side's middle
// through fillAmount * 360 degrees, clockwise on screen by default, drawn as a
// triangle fan that reaches the rectangle's edges.
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  // Radial360 0 bottom, 1 right, 2 top, 3 left.
  enum OriginHorizontal { kOriginLeft = 0, kOriginRight = 1 };
  enum OriginVertical { kOriginBottom = 0, kOriginTop = 1 };
  enum Origin360 { k360Bottom = 0, k360Right = 1, k360Top = 2, k360Left = 3 };

  std::shared_ptr<Sprite> sprite;  ///< null draws plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;         ///< see above
  bool fillClockwise = true;  ///< Radial360 only
  float fillAmount = 1;       ///< [0..1] clamped when drawn

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float v) { fillAmount = v; }

  void Populate(UiMeshBuilder& mesh, const RectPlacement& placement) override;

  // The fill geometry on its own (tests, benchmarks): the triangles of a
  // filled image over rectangle `r`.
  static void BuildFill(UiMeshBuilder& mesh, const Rect& r, const Rect& uv, FillMethod method,
                        int origin, bool clockwise, float amount, uint32_t color);

  const char* TypeName() const override { return "Image"; }
};

}  // namespace engine
